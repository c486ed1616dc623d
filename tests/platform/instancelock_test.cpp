#include "platform/instancelock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/testsupport.h"

namespace {

// One holder per settings file: a second lock on the same file is refused
// while the first is held, and taken once it is released; a lock file left
// behind by an earlier program does not count; other files lock apart; a
// folder that does not exist yet is made; what cannot be a lock fails.
TEST(InstanceLock, OneHolderPerSettingsFile) {
    CTempFolder folder;
    const std::string settings = folder.File("config/stellaro/user.reg");
    std::string error;
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(settings, &error), CInstanceLock::Result::Acquired) << error;
    CInstanceLock second;
    EXPECT_EQ(second.Acquire(settings, &error), CInstanceLock::Result::HeldByAnother);
    CInstanceLock other;
    EXPECT_EQ(other.Acquire(folder.File("other.reg"), &error), CInstanceLock::Result::Acquired);
    first.Release();
    // The lock file stays behind, as after a killed program: it blocks nothing.
    struct stat info {};
    EXPECT_EQ(stat(CInstanceLock::LockPathOf(settings).c_str(), &info), 0);
    EXPECT_EQ(second.Acquire(settings, &error), CInstanceLock::Result::Acquired) << error;

    const std::string fifo = folder.File("fifo.reg");
    ASSERT_EQ(mkfifo(CInstanceLock::LockPathOf(fifo).c_str(), 0600), 0);
    CInstanceLock onFifo;
    EXPECT_EQ(onFifo.Acquire(fifo, &error), CInstanceLock::Result::Failed);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    const std::string link = folder.File("link.reg");
    ASSERT_EQ(symlink(folder.File("elsewhere").c_str(), CInstanceLock::LockPathOf(link).c_str()),
              0);
    CInstanceLock onLink;
    EXPECT_EQ(onLink.Acquire(link, &error), CInstanceLock::Result::Failed);
}

}  // namespace
