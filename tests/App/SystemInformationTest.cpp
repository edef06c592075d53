// test-widgets
#include "App/SystemInformation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

TEST(SystemInformationTest, SystemVersionsArePaddedToThreeNumbers)
{
    struct Case
    {
        const char* productVersion;
        const char* expected;
    };
    // Missing numbers become 0 and a fourth is dropped. Each part counts by its leading digits, so
    // "04" gives 4, "0-18-amd64" gives 0 and "rolling" gives 0 while the 7 after it keeps its
    // second place.
    const Case cases[] = {
        { "14.0", "14.0.0" },
        { "12", "12.0.0" },
        { "12.5", "12.5.0" },
        { "22.04.3", "22.4.3" },
        { "1.2.3.4", "1.2.3" },
        { "", "0.0.0" },
        { "unknown", "0.0.0" },
        { "rolling.7", "0.7.0" },
        { "6.1.0-18-amd64", "6.1.0" },
        { "6.5.13-fc-v793", "6.5.13" },
        { "5.10-rc1", "5.10.0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(operatingSystemVersion(QString::fromLatin1(c.productVersion)), QLatin1String(c.expected))
            << c.productVersion;
    // Without an argument the result depends on the machine running the test, so just the shape is
    // checked: two dots, three parts.
    EXPECT_EQ(operatingSystemVersion().count(QLatin1Char('.')), 2);
}

class MachineModelTest : public ::testing::Test
{
protected:
    // Opening for writing truncates, so a second call with the same name replaces the content. The
    // file closes on return, which puts the bytes on disk before model() reads them.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::optional<QString> model() const
    {
        return machineModel(folder.path(), folder.filePath(QStringLiteral("device-tree-model")));
    }

    QTemporaryDir folder;
};

TEST_F(MachineModelTest, VendorAndProductNameFromTheFirmwareFiles)
{
    write(QStringLiteral("sys_vendor"), "LENOVO\n");
    write(QStringLiteral("product_name"), "20XW ThinkPad X1\n");
    // Files that identify the machine itself are never part of the model.
    write(QStringLiteral("product_serial"), "PF2ABCDE\n");
    write(QStringLiteral("product_uuid"), "4c4c4544-0000-1111-2222-333344445555\n");
    EXPECT_EQ(model(), QStringLiteral("LENOVO 20XW ThinkPad X1"));

    // The vendor file still says "LENOVO", so the match with the start of the product name must
    // ignore case.
    write(QStringLiteral("product_name"), "Lenovo ThinkPad\n");
    EXPECT_EQ(model(), QStringLiteral("Lenovo ThinkPad")) << "the vendor is not named twice";
}

TEST_F(MachineModelTest, MissingOrUnreadableFilesLeaveTheModelAbsent)
{
    EXPECT_EQ(model(), std::nullopt);

    // 0xC3 opens a two-byte UTF-8 sequence, and the newline cannot complete it.
    write(QStringLiteral("product_name"), "Caf\xC3\n");
    EXPECT_EQ(model(), std::nullopt) << "invalid UTF-8";

    write(QStringLiteral("sys_vendor"), "Framework\n");
    EXPECT_EQ(model(), QStringLiteral("Framework")) << "the readable file alone";

    // A lone newline counts as no vendor, and product_name is still the invalid one, so the device
    // tree file is what remains.
    write(QStringLiteral("sys_vendor"), "\n");
    // The text has 30 characters; the explicit length of 31 keeps the closing NUL, which must not
    // show up in the model.
    write(QStringLiteral("device-tree-model"), QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    EXPECT_EQ(model(), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));

    write(QStringLiteral("device-tree-model"), QByteArray(300, 'x'));
    EXPECT_EQ(model(), std::nullopt) << "no model name is that long";
}

}
