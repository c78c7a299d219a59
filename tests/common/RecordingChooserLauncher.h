#pragma once

#include "framework/dialogs/QVRFileChooserLauncher.h"

#include <memory>
#include <vector>

/** Stands in for the system's file chooser while it lives: records every chooser opened and
    lets the test answer the last one as a user would.
*/
class RecordingChooserLauncher : public juce::QVRFileChooserLauncher
{
public:
    struct Launch
    {
        Request request;
        Callback callback;
        std::shared_ptr<bool> open;
    };

    std::unique_ptr<Session> launch (const Request& request, Callback onChosen) override
    {
        auto open = std::make_shared<bool> (true);
        launches.push_back ({ request, std::move (onChosen), open });
        return std::make_unique<RecordedSession> (open);
    }

    /** Whether the last chooser is still open, that is its owner still holds it. */
    bool lastIsOpen() const { return ! launches.empty() && *launches.back().open; }

    const Request& lastRequest() const { return launches.back().request; }

    /** Answers the last chooser with these files (none: cancelled); false when it was closed already. */
    bool choose (const juce::Array<juce::File>& files)
    {
        if (! lastIsOpen())
            return false;

        auto callback = launches.back().callback;

        if (callback != nullptr)
            callback (files);

        return true;
    }

    std::vector<Launch> launches;

private:
    class RecordedSession : public Session
    {
    public:
        explicit RecordedSession (std::shared_ptr<bool> isOpen) : open (std::move (isOpen)) {}
        ~RecordedSession() override { *open = false; }

    private:
        std::shared_ptr<bool> open;
    };

    const ScopedOverride scope { *this };
};
