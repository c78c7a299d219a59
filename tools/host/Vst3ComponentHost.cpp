// Steinberg's interfaces only: their implementations (and the interface IDs) are compiled once,
// into Vst3Hosting.cpp with JUCE's VST3 hosting.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include "tools/host/ArdourPluginWindow.h"
#include "tools/host/Vst3ComponentHost.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace ondrel
{
namespace
{
using namespace Steinberg;

/** Releases a VST3 object when it goes. */
template <typename Interface>
struct Released
{
    // Called by Owned when it is reset or destroyed; it gives up the single reference the pointer
    // took over.
    void operator() (Interface* object) const
    {
        if (object != nullptr)
            object->release();
    }
};

// Adopts a pointer from queryInterface or createInstance without adding a reference, since both
// hand back an object already referenced for the caller; the matching release comes from Released.
template <typename Interface>
using Owned = std::unique_ptr<Interface, Released<Interface>>;

// Empty when `object` is null or does not support `Interface`, so callers test the result for null
// instead of a tresult.
template <typename Interface>
Owned<Interface> queryFrom (FUnknown* object)
{
    void* result = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return {};

    return Owned<Interface> (static_cast<Interface*> (result));
}

// Asks the factory for the class `classId` seen through `Interface`; any result but kResultOk
// gives an empty pointer.
template <typename Interface>
Owned<Interface> createFrom (IPluginFactory& factory, const TUID classId)
{
    void* result = nullptr;

    if (factory.createInstance (classId, Interface::iid, &result) != kResultOk)
        return {};

    return Owned<Interface> (static_cast<Interface*> (result));
}

/** Answers a query for `Interface`, or for FUnknown, with `self`, and refuses any other. */
template <typename Interface>
tresult answerQuery (Interface* self, const TUID iid, void** object)
{
    // Both IDs yield the same `self` pointer; on refusal `*object` is cleared, as queryInterface
    // callers expect.
    if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *object = self;
        return kResultOk;
    }

    *object = nullptr;
    return kNoInterface;
}

/** The host context a plug-in's parts are initialised with. JUCE's component and controller find
    each other through their connection points, so no host messages are needed. */
class MinimalHostApplication : public Vst::IHostApplication
{
public:
    // The name is kept whole here and cut only when a plug-in asks for it.
    explicit MinimalHostApplication (const juce::String& nameToGive) : hostName (nameToGive) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answerQuery<Vst::IHostApplication> (this, iid, object);
    }

    // Reference counts are answered but not acted on: the object is a member of Impl, whose
    // destructor terminates and releases both parts before its members are destroyed.
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // A String128 holds 128 UTF-16 units, so at most 127 characters are kept to leave room for
        // the terminating zero.
        const auto text = hostName.substring (0, 127);
        const auto utf16 = text.toUTF16();
        // Copies length plus one units so the terminator goes too; e.g. "Teardown Host" copies 14
        // units.
        std::memcpy (name, utf16.getAddress(), (size_t) (utf16.length() + 1) * sizeof (Vst::TChar));
        return kResultOk;
    }

    // Refuses to make host objects such as messages; the component and controller talk through
    // their connection points instead.
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

private:
    juce::String hostName;
};

/** The frame an editor sits in, and the host's run loop it asks that frame for: the plug-in's
    file descriptors are watched by this program's message loop, as JUCE's own hosting does. */
class EditorFrame : public IPlugFrame,
                    public Linux::IRunLoop
{
public:
    // Stops the message loop watching every descriptor still registered, so it never calls a
    // handler once this frame has gone.
    ~EditorFrame()
    {
        for (const auto& entry : handlers)
            juce::LinuxEventLoop::unregisterFdCallback (entry.first);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        // IRunLoop needs its own answer and an explicit cast, as the frame has two interface
        // bases; answerQuery covers IPlugFrame and FUnknown.
        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        {
            *object = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }

        return answerQuery<IPlugFrame> (this, iid, object);
    }

    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
    {
        // Resizes whichever window holds the editor, then tells the view its new size and returns
        // the view's answer.
        if (ardourWindow != nullptr)
            ardourWindow->setEditorSize (newSize->getWidth(), newSize->getHeight());
        else
            window.setSize (newSize->getWidth(), newSize->getHeight());

        return view->onSize (newSize);
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        // Recorded by descriptor so unregisterEventHandler and the destructor can find every
        // descriptor a handler owns.
        handlers.emplace (fd, handler);
        // The message loop calls the plug-in's handler on this thread whenever the descriptor is
        // ready.
        juce::LinuxEventLoop::registerFdCallback (fd, [handler] (int ready) { handler->onFDIsSet (ready); });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        // One handler may own several descriptors, so every entry for it is removed; erase returns
        // the next position, so no entry is skipped.
        for (auto it = handlers.begin(); it != handlers.end();)
        {
            if (it->second == handler)
            {
                juce::LinuxEventLoop::unregisterFdCallback (it->first);
                it = handlers.erase (it);
            }
            else
            {
                ++it;
            }
        }

        return kResultOk;
    }

    // JUCE's client asks for no timers.
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler*, Linux::TimerInterval) override { return kNotImplemented; }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler*) override                     { return kNotImplemented; }

    // Holds the editor when it is not embedded as Ardour does.
    juce::Component window;
    std::unique_ptr<ArdourPluginWindow> ardourWindow; // instead of the window, when embedded as Ardour does

private:
    // Descriptor to the handler that registered it; a multimap, so one descriptor may appear more
    // than once.
    std::multimap<int, Linux::IEventHandler*> handlers;
};
/** The host's component handler: records each restart, whether it came while the host was
    still inside setComponentState, and on which thread, once the host has read the values back
    for a kParamValuesChanged. Owned by the host, so its reference count only has to be
    answered, not acted on. */
class RecordingComponentHandler : public Vst::IComponentHandler
{
public:
    // `readValuesBack` is Impl's read-back, run for each kParamValuesChanged.
    explicit RecordingComponentHandler (std::function<void()> readValuesBack) : readBack (std::move (readValuesBack)) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answerQuery<Vst::IComponentHandler> (this, iid, object);
    }

    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override                      { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override   { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override                        { return kResultOk; }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        // The read-back runs before the restart is recorded, so a restart seen in getRestarts
        // means the read-back is done. It takes Impl's viewLock: from another thread during a
        // preset load it waits until the load ends and is then recorded with `loading` false; on
        // the loading thread the recursive lock lets it run at once, recorded with `loading` true.
        if ((flags & Vst::kParamValuesChanged) != 0)
            readBack();

        const std::lock_guard<std::mutex> lock (mutex);
        restarts.push_back ({ (int) flags, loading, std::this_thread::get_id() });
        return kResultOk;
    }

    // Set true only around the controller's setComponentState.
    void setLoading (bool isLoading)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        loading = isLoading;
    }

    // Returns a copy taken under the lock, so callers can walk it while the plug-in records more.
    std::vector<Vst3ComponentHost::Restart> getRestarts() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return restarts;
    }

private:
    std::function<void()> readBack;
    mutable std::mutex mutex;
    bool loading = false;
    std::vector<Vst3ComponentHost::Restart> restarts;
};

// Each call makes a fresh stream, so the component and the controller both read the same bytes
// from the first one.
Owned<MemoryStream> streamOf (const juce::MemoryBlock& data)
{
    Owned<MemoryStream> stream (new MemoryStream());
    int32 written = 0;
    stream->write (const_cast<void*> (data.getData()), (int32) data.getSize(), &written);
    int64 position = 0;
    // Writing leaves the position at the end; without the seek a reader would find nothing to
    // read.
    stream->seek (0, IBStream::kIBSeekSet, &position);
    return stream;
}
} // namespace

// Owns the opened library, whether ModuleEntry succeeded, and the one factory reference taken from
// it.
class Vst3ComponentHost::Module
{
public:
    ~Module()
    {
        // The factory's code lives in the library, so it is released before ModuleExit, and the
        // library is closed only after both, when `library` is destroyed.
        factory.reset();

        // ModuleExit is called only to pair a ModuleEntry that returned true.
        if (entered)
            if (auto* exit = (bool (*)()) library.getFunction ("ModuleExit"))
                exit();
    }

    bool load (const juce::File& bundle, juce::String& error)
    {
        // For a bundle "Foo.vst3" this opens "Foo.vst3/Contents/x86_64-linux/Foo.so".
        const auto file = bundle.getChildFile ("Contents/x86_64-linux/" + bundle.getFileNameWithoutExtension() + ".so");

        if (! library.open (file.getFullPathName()))
        {
            error = "cannot open " + file.getFullPathName();
            return false;
        }

        auto* entry = (bool (*) (void*)) library.getFunction ("ModuleEntry");
        auto* getFactory = (IPluginFactory* (PLUGIN_API*) ()) library.getFunction ("GetPluginFactory");

        if (entry == nullptr || getFactory == nullptr)
        {
            error = file.getFullPathName() + " lacks a VST3 module's entry points";
            return false;
        }

        // Remembered even when load fails, so the destructor still calls ModuleExit for a
        // successful entry.
        entered = entry (library.getNativeHandle());
        factory.reset (getFactory());

        if (! entered || factory == nullptr)
        {
            error = "the module in " + file.getFullPathName() + " did not start";
            return false;
        }

        return true;
    }

    // Valid only after a successful load; loadModule hands out no other module.
    IPluginFactory& getFactory() const { return *factory; }

private:
    juce::DynamicLibrary library;
    bool entered = false;
    Owned<IPluginFactory> factory;
};

struct Vst3ComponentHost::Impl
{
    Impl (const juce::String& hostName, Model hostModel) : model (hostModel), hostContext (hostName) {}

    // Controller first, as JUCE's hosting does; after an earlier release() each step finds its
    // member already empty.
    ~Impl() { release (Teardown::controllerFirst); }

    // Undoes load and openEditor in reverse: the view leaves its frame, the handler and
    // connections go, then the two parts in `order`, and the module last, since the parts' code
    // lives in it and dropping the last instance's reference calls ModuleExit.
    void release (Teardown order)
    {
        if (view != nullptr)
        {
            view->removed();
            view->setFrame (nullptr);
            view.reset();
        }

        // Destroying the frame unregisters any descriptors the view left registered.
        frame.reset();

        // No restart can reach the handler once the parts start to go.
        if (controller != nullptr)
            controller->setComponentHandler (nullptr);

        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection.get());
            controllerConnection->disconnect (componentConnection.get());
        }

        controllerConnection.reset();
        componentConnection.reset();

        if (order == Teardown::controllerFirst)
        {
            terminateAndRelease (controller);
            terminateAndRelease (component);
        }
        else
        {
            terminateAndRelease (component);
            terminateAndRelease (controller);
        }

        // Last, so the library stays loaded until both parts have been released.
        module.reset();
    }

    template <typename Part>
    static void terminateAndRelease (Owned<Part>& part)
    {
        // On an already empty part this does nothing, so release may run more than once.
        if (part != nullptr)
            part->terminate();

        part.reset();
    }

    // Scans every listed parameter and returns the ID of the first whose title matches exactly;
    // empty when none does. Needs a loaded controller.
    std::optional<Vst::ParamID> findParameter (const juce::String& title) const
    {
        const std::lock_guard<std::recursive_mutex> lock (viewLock);

        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};

            if (controller->getParameterInfo (i, info) == kResultOk
                && juce::String (juce::CharPointer_UTF16 ((juce::CharPointer_UTF16::CharType*) info.title)) == title)
                return info.id;
        }

        return {};
    }

    // Refreshes the host's view of every parameter the controller lists; entries for IDs it no
    // longer lists stay, and `pending` is left as it is.
    void readValuesBack()
    {
        const std::lock_guard<std::recursive_mutex> lock (viewLock);

        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};

            if (controller->getParameterInfo (i, info) == kResultOk)
                hostValues[info.id] = controller->getParamNormalized (info.id);
        }
    }

    // Records the value as the host's, marks it pending, then passes it to the controller.
    void setHostValue (Vst::ParamID id, double normalised)
    {
        const std::lock_guard<std::recursive_mutex> lock (viewLock);
        hostValues[id] = normalised;
        pending.insert (id);
        controller->setParamNormalized (id, normalised);
    }

    // Sends the controller the host's own value for each pending ID, then forgets them; used at
    // the end of an ardour73 preset load.
    void handPendingValues()
    {
        const std::lock_guard<std::recursive_mutex> lock (viewLock);

        for (const auto id : pending)
            controller->setParamNormalized (id, hostValues[id]);

        pending.clear();
    }

    const Model model;

    // Held across a whole preset load, so a change notification from the plug-in's own thread
    // waits until the load, and what the host does at its end, are over; recursive, as the
    // notification may come on the loading thread inside the load. The host's reads and writes of
    // values hold it too, so they never meet that notification's read-back on another thread.
    mutable std::recursive_mutex viewLock;
    // The host's view, by parameter ID: what getHostValue reports.
    std::map<Vst::ParamID, double> hostValues;
    std::set<Vst::ParamID> pending; // set by the host, not yet handed to the controller again

    MinimalHostApplication hostContext;
    std::shared_ptr<Module> module;
    Owned<Vst::IComponent> component;
    Owned<Vst::IEditController> controller;
    Owned<Vst::IConnectionPoint> componentConnection, controllerConnection;
    // The read-back refers to this Impl, which owns the handler, and the handler is cleared from
    // the controller in release.
    RecordingComponentHandler handler { [this] { readValuesBack(); } };
    std::unique_ptr<EditorFrame> frame;
    Owned<IPlugView> view;
};

Vst3ComponentHost::Vst3ComponentHost (const juce::String& hostName, Model model)
    : impl (std::make_unique<Impl> (hostName, model))
{
}

// Defined here, where Impl is complete, as the unique_ptr to it requires.
Vst3ComponentHost::~Vst3ComponentHost() = default;

std::shared_ptr<Vst3ComponentHost::Module> Vst3ComponentHost::loadModule (const juce::File& bundle, juce::String& error)
{
    // On failure this module is destroyed on return, which still calls ModuleExit if ModuleEntry
    // had succeeded.
    auto module = std::make_shared<Module>();

    if (! module->load (bundle, error))
        return {};

    return module;
}

bool Vst3ComponentHost::load (const juce::File& bundle, juce::String& error)
{
    // The module loaded here is referenced only by this instance, so release leaves it.
    auto module = loadModule (bundle, error);
    return module != nullptr && load (std::move (module), error);
}

bool Vst3ComponentHost::loadComponent (std::shared_ptr<Module> module, juce::String& error)
{
    // Stored before anything can fail, so release drops it whether or not loading succeeds.
    impl->module = std::move (module);
    auto& factory = impl->module->getFactory();

    // Takes the first audio-effect class that can be created, skipping classes whose creation
    // fails.
    for (int32 i = 0; i < factory.countClasses() && impl->component == nullptr; ++i)
    {
        PClassInfo info;

        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            impl->component = createFrom<Vst::IComponent> (factory, info.cid);
    }

    // No audio-effect class and a failed initialise give the same reason.
    if (impl->component == nullptr || impl->component->initialize (&impl->hostContext) != kResultOk)
    {
        error = "the module made no audio component";
        return false;
    }

    return true;
}

bool Vst3ComponentHost::load (std::shared_ptr<Module> module, juce::String& error)
{
    if (! loadComponent (std::move (module), error))
        return false;

    auto& factory = impl->module->getFactory();
    TUID controllerId;

    // If the component names no controller class, `controller` stays null and the check below
    // reports it.
    if (impl->component->getControllerClassId (controllerId) == kResultOk)
        impl->controller = createFrom<Vst::IEditController> (factory, controllerId);

    if (impl->controller == nullptr || impl->controller->initialize (&impl->hostContext) != kResultOk)
    {
        error = "the module made no edit controller";
        return false;
    }

    impl->componentConnection = queryFrom<Vst::IConnectionPoint> (impl->component.get());
    impl->controllerConnection = queryFrom<Vst::IConnectionPoint> (impl->controller.get());

    if (impl->componentConnection == nullptr || impl->controllerConnection == nullptr)
    {
        error = "the component and its controller cannot be connected";
        return false;
    }

    // Each side is given the other, as both directions are needed for them to find each other.
    impl->componentConnection->connect (impl->controllerConnection.get());
    impl->controllerConnection->connect (impl->componentConnection.get());
    // Set last, so restarts reach the host only from a fully connected instance.
    impl->controller->setComponentHandler (&impl->handler);
    return true;
}

void Vst3ComponentHost::release (Teardown order)
{
    impl->release (order);
}

bool Vst3ComponentHost::openEditor (Embedding embedding)
{
    // The view is kept even when it is refused below; release frees it.
    impl->view.reset (impl->controller->createView (Vst::ViewType::kEditor));

    if (impl->view == nullptr || impl->view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;

    impl->frame = std::make_unique<EditorFrame>();
    ViewRect size;
    impl->view->getSize (&size);
    // A view reporting 0 by 0 gets a 1 by 1 window, as X windows cannot have a zero size.
    const auto width = juce::jmax (1, size.getWidth()), height = juce::jmax (1, size.getHeight());
    // Set before attached, so the view can find the frame's run loop as it attaches.
    impl->view->setFrame (impl->frame.get());

    if (embedding == Embedding::ardour73)
    {
        auto& window = impl->frame->ardourWindow;
        window = std::make_unique<ArdourPluginWindow> (width, height);

        // No window was made, so the editor is not attached.
        if (! window->isOpen())
            return false;

        const auto result = impl->view->attached ((void*) (juce::pointer_sized_uint) window->getEditorParent(),
                                                  kPlatformTypeX11EmbedWindowID);
        // Shown after attaching whatever the attach returned; only the attach's result decides the
        // answer.
        window->show();
        return result == kResultOk;
    }

    impl->frame->window.setSize (width, height);
    // Put on the desktop before attaching, so the window has the native handle attached is given.
    impl->frame->window.addToDesktop (0);
    impl->frame->window.setVisible (true);
    return impl->view->attached (impl->frame->window.getWindowHandle(), kPlatformTypeX11EmbedWindowID) == kResultOk;
}

std::optional<unsigned long> Vst3ComponentHost::getEditorTopLevelWindow() const
{
    if (impl->frame == nullptr)
        return {};

    // Under the Ardour embedding the top level is the host's own outer window; otherwise it is the
    // window that holds the editor.
    if (impl->frame->ardourWindow != nullptr)
        return impl->frame->ardourWindow->getTopLevel();

    return getEditorParentWindow();
}

std::optional<unsigned long> Vst3ComponentHost::getEditorParentWindow() const
{
    if (impl->frame == nullptr)
        return {};

    if (impl->frame->ardourWindow != nullptr)
        return impl->frame->ardourWindow->getEditorParent();

    // The JUCE window's native handle is its X window ID; empty while the window has no native
    // peer.
    if (auto* handle = impl->frame->window.getWindowHandle())
        return (unsigned long) (juce::pointer_sized_uint) handle;

    return {};
}

bool Vst3ComponentHost::loadComponentState (const juce::MemoryBlock& state)
{
    // Held across the whole load, so read-backs from other threads wait until the ardour73 steps
    // below are done too.
    const std::lock_guard<std::recursive_mutex> lock (impl->viewLock);

    const auto forComponent = streamOf (state);
    const auto componentResult = impl->component->setState (forComponent.get());

    const auto forController = streamOf (state);
    // Marks only restarts that arrive while setComponentState runs, on this thread.
    impl->handler.setLoading (true);
    const auto controllerResult = impl->controller->setComponentState (forController.get());
    impl->handler.setLoading (false);

    // Say the host set Gain to 0.8 and the state holds 0.2. If setComponentState succeeds, the
    // read-back makes the host's Gain 0.2 and that 0.2 is handed back. If it fails, the host keeps
    // 0.8 and hands the controller 0.8.
    if (impl->model == Model::ardour73)
    {
        if (controllerResult == kResultOk)
            impl->readValuesBack();

        impl->handPendingValues();
    }

    // The controller's result affects only the ardour73 read-back, not this answer.
    return componentResult == kResultOk;
}

juce::MemoryBlock Vst3ComponentHost::getComponentState() const
{
    Owned<MemoryStream> stream (new MemoryStream());

    // An empty block when the component gives no state; otherwise a copy of every byte it wrote.
    if (impl->component->getState (stream.get()) != kResultOk)
        return {};

    return { stream->getData(), (size_t) stream->getSize() };
}

std::optional<double> Vst3ComponentHost::getParameter (const juce::String& title) const
{
    // Held across the lookup and the read, so a read-back cannot run between them; findParameter
    // locks again, which the recursive mutex allows.
    const std::lock_guard<std::recursive_mutex> lock (impl->viewLock);

    if (const auto id = impl->findParameter (title))
        return impl->controller->getParamNormalized (*id);

    return {};
}

int Vst3ComponentHost::getNumParameters() const
{
    // Zero when there is no controller: a component-only instance, or one already released.
    return impl->controller != nullptr ? (int) impl->controller->getParameterCount() : 0;
}

void Vst3ComponentHost::setParameter (int index, double normalisedValue)
{
    Vst::ParameterInfo info {};

    // The index becomes the parameter's ID only when the controller describes it with kResultOk.
    if (impl->controller != nullptr && impl->controller->getParameterInfo (index, info) == kResultOk)
        impl->setHostValue (info.id, normalisedValue);
}

bool Vst3ComponentHost::setParameter (const juce::String& title, double normalised)
{
    const auto id = impl->findParameter (title);

    // False leaves both the host's view and the controller untouched.
    if (! id.has_value())
        return false;

    impl->setHostValue (*id, normalised);
    return true;
}

std::optional<double> Vst3ComponentHost::getHostValue (const juce::String& title) const
{
    // The lookup locks on its own, then the lock is taken again to read the host's map.
    const auto id = impl->findParameter (title);

    if (! id.has_value())
        return {};

    const std::lock_guard<std::recursive_mutex> lock (impl->viewLock);
    const auto entry = impl->hostValues.find (*id);

    // Empty when the host has neither set nor read back this parameter.
    if (entry == impl->hostValues.end())
        return {};

    return entry->second;
}

std::vector<Vst3ComponentHost::Restart> Vst3ComponentHost::getRestarts() const
{
    // A copy, taken under the handler's lock.
    return impl->handler.getRestarts();
}

} // namespace ondrel
