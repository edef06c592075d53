// test-label: storage
#include "Platform/Storage/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Returns void because the ASSERT macros leave the function with a plain return.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

}

TEST(FileLockTest, onlyUnheldEntriesOfThePatternGo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    touch(folder.filePath("held"));
    touch(folder.filePath("stale"));
    // A folder with something in it, so removing it has to work through its contents.
    ASSERT_TRUE(folder.mkpath("stale folder/inner"));
    touch(folder.filePath("stale folder/inner/file"));
    touch(folder.filePath("other"));
    ASSERT_TRUE(QFile::link(folder.filePath("other"), folder.filePath("stale link")));

    const FileLock held(folder.filePath("held"));
    ASSERT_TRUE(held.isLocked());
    // createFile makes the file and holds its lock in one step, and gives an unlocked object when
    // the name is taken.
    const FileLock created = FileLock::createFile(folder.filePath("stale new"));
    ASSERT_TRUE(created.isLocked());
    EXPECT_FALSE(FileLock::createFile(folder.filePath("stale new")).isLocked()); // already there

    // The pattern matches five entries, and two go: "stale" and "stale folder", which counts once
    // with all it holds. "held" and "stale new" are locked, the link is passed over, and "other"
    // does not match.
    EXPECT_EQ(FileLock::removeUnheldEntries(dir.path(), QRegularExpression("^(held|stale.*)$")), 2);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        (QStringList { "held", "other", "stale link", "stale new" }));
}

TEST(FileLockTest, aReleasedLockLetsTheEntryGo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    touch(dir.filePath("leftover"));
    FileLock lock(dir.filePath("leftover"));
    const QRegularExpression all("^leftover$");
    EXPECT_EQ(FileLock::removeUnheldEntries(dir.path(), all), 0);
    // Moving hands the lock over without letting go in between: the old object reports unlocked,
    // yet the entry still counts as held until release is called on the new one.
    FileLock moved = std::move(lock);
    EXPECT_FALSE(lock.isLocked());
    EXPECT_EQ(FileLock::removeUnheldEntries(dir.path(), all), 0);
    moved.release();
    EXPECT_EQ(FileLock::removeUnheldEntries(dir.path(), all), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("leftover")));
}
