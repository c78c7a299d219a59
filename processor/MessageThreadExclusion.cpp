/*
 * Takes the message manager lock at most once, off the message thread, and holds it until this
 * object is destroyed.
 */
#include "processor/MessageThreadExclusion.h"

namespace juce
{

void MessageThreadExclusion::excludeMessageThread()
{
    if (lock.has_value())
        return;

    if (auto* messageManager = MessageManager::getInstanceWithoutCreating())
        if (! messageManager->currentThreadHasLockedMessageManager())
            lock.emplace();
}

} // namespace juce
