#pragma once

#include <juce_core/juce_core.h>

namespace QVR
{

/** A control that carries a short help text for the editor's contextual help. */
class HintClient
{
public:
    virtual ~HintClient() = default;

    /** The text the contextual help shows for this control. */
    virtual juce::String getHint() = 0;
};

/** A hint client whose text is set by the code that builds the control. */
class SettableHintClient : public HintClient
{
public:
    ~SettableHintClient() override = default;

    juce::String getHint() override { return hint; }

    virtual void setHint (const juce::String& newHint) { hint = newHint; }

private:
    juce::String hint;
};

} // namespace QVR
