// Each built module loaded, entered, used and unloaded again many times, as hosts do after a scan, when the last
// instance goes and in validators' load cycles. Loaded with dlopen directly, since JUCE's hosting keeps modules
// loaded. The editor opened in each cycle reads the bundle's asset pack: while loaded the pack's descriptor must
// be one and must not pass to programs the host starts; once unloaded nothing of it may stay in the process.
#include "platform/LoadedModule.h"
#include "plugins/Products.h"

#include <gtest/gtest.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using qx::test::Product;

namespace
{
/** An interface the module handed out, released when it goes. */
template <typename Interface> struct Owned
{
    Interface* ptr = nullptr;

    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned()
    {
        if (ptr != nullptr)
            ptr->release();
    }
    Interface* operator->() const { return ptr; }
    void** out() { return reinterpret_cast<void**>(&ptr); }
};

struct Descriptor
{
    int fd;
    std::string target;
};

std::vector<Descriptor> openDescriptors()
{
    std::vector<Descriptor> list;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return list;
    const int own = dirfd(dir);
    while (const auto* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = std::atoi(entry->d_name);
        if (fd == own)
            continue;
        char target[PATH_MAX] = {};
        const auto n = readlink(("/proc/self/fd/" + std::string(entry->d_name)).c_str(), target, sizeof(target) - 1);
        list.push_back({fd, n > 0 ? std::string(target, size_t(n)) : std::string()});
    }
    closedir(dir);
    return list;
}

std::vector<int> descriptorsOf(const std::string& path)
{
    std::vector<int> fds;
    for (const auto& d : openDescriptors())
        if (d.target == path)
            fds.push_back(d.fd);
    return fds;
}

class ModuleUnload : public testing::TestWithParam<size_t>
{
protected:
    const Product& product() const { return qx::test::products()[GetParam()]; }

    void SetUp() override
    {
        bundle = qx::test::bundleOf(product());
        ASSERT_TRUE(bundle.isDirectory()) << "no built bundle of " << product().name;
        // The descriptor's link names the file by its real path.
        char real[PATH_MAX] = {};
        ASSERT_NE(realpath(bundle.getChildFile("Contents/Resources/ui.qxpak").getFullPathName().toRawUTF8(), real),
                  nullptr);
        pack = real;
    }

    /** Loads the module, opens the plug-in's editor as a host does and closes everything again. */
    void cycle()
    {
        qx::moduleinfo::LoadedModule module(bundle.getFullPathName().toStdString());
        auto* factory = module.factory();
        ASSERT_NE(factory, nullptr) << module.error();

        TUID componentId{};
        bool found = false;
        for (int32 i = 0; i < factory->countClasses() && !found; ++i)
        {
            PClassInfo info{};
            if (factory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, "Audio Module Class") == 0)
            {
                std::memcpy(componentId, info.cid, sizeof(TUID));
                found = true;
            }
        }
        ASSERT_TRUE(found);

        Owned<Vst::IComponent> component;
        ASSERT_EQ(factory->createInstance(componentId, Vst::IComponent::iid, component.out()), kResultOk);
        ASSERT_EQ(component->initialize(nullptr), kResultOk);
        TUID controllerId{};
        ASSERT_EQ(component->getControllerClassId(controllerId), kResultOk);
        Owned<Vst::IEditController> controller;
        ASSERT_EQ(factory->createInstance(controllerId, Vst::IEditController::iid, controller.out()), kResultOk);
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);

        Owned<Vst::IConnectionPoint> componentPoint, controllerPoint;
        ASSERT_EQ(component->queryInterface(Vst::IConnectionPoint::iid, componentPoint.out()), kResultOk);
        ASSERT_EQ(controller->queryInterface(Vst::IConnectionPoint::iid, controllerPoint.out()), kResultOk);
        componentPoint->connect(controllerPoint.ptr);
        controllerPoint->connect(componentPoint.ptr);

        // Checked without leaving early, so the host's side of the teardown always runs.
        {
            Owned<IPlugView> view;
            view.ptr = controller->createView(Vst::ViewType::kEditor);
            EXPECT_NE(view.ptr, nullptr);

            const auto open = descriptorsOf(pack);
            EXPECT_EQ(open.size(), 1u) << "the editor reads the bundle's pack through one descriptor";
            for (const auto fd : open)
                EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "programs the host starts would inherit the pack";
        }

        componentPoint->disconnect(controllerPoint.ptr);
        controllerPoint->disconnect(componentPoint.ptr);
        controller->terminate();
        component->terminate();
    }

    juce::File bundle;
    std::string pack;
};

TEST_P(ModuleUnload, LoadCyclesWithTheEditorOpenLeaveNoDescriptorBehind)
{
    // The first cycle may leave what the process keeps once (the X connection's libraries, font caches).
    cycle();
    ASSERT_FALSE(HasFatalFailure());
    const auto before = openDescriptors().size();

    for (int i = 0; i < 20 && !HasFatalFailure(); ++i)
        cycle();

    EXPECT_EQ(openDescriptors().size(), before);
    EXPECT_TRUE(descriptorsOf(pack).empty()) << "the unloaded module left its pack open";
}

INSTANTIATE_TEST_SUITE_P(Products, ModuleUnload, testing::Range<size_t>(0, qx::test::products().size()),
                         [](const auto& param) { return qx::test::products()[param.param].name.toStdString(); });
} // namespace
