/*
 * Checks the text of log lines and of thrown errors, which share one shape of time, file name,
 * line, function and message, and also the removal of duplicates from a list. Log lines are built
 * from a fixed moment and compared whole, while error texts take no time from the caller and are
 * compared by their end.
 */
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Model/Foundation/Uniqued.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Built in local time because the log line prints local time, so the expected texts hold in
// whatever time zone the test runs.
qint64 localMoment(int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, 3, 4), QTime(h, m, s, ms), Qt::LocalTime).toMSecsSinceEpoch();
}

}

TEST(LogLine, FormatsEachField)
{
    struct Case {
        int hour, minute, second, msec;
        const char* file;
        qint64 line;
        const char* function;
        const char* message;
        const char* expected;
    };
    // The hour has no leading zero, minutes and seconds have two digits, and the fraction has
    // four: 5 ms gives .0050. The path is cut to its last part even with a slash at the end, and
    // an empty function leaves its two spaces standing.
    const Case cases[] = {
        { 9, 5, 3, 123, "/a/KLDocument/KLDocument+GraphOps.cpp", 206, "updateNodes(nodes:operation:notify:)", "x",
            "9:05:03.1230: KLDocument+GraphOps.cpp:206 updateNodes(nodes:operation:notify:) - x" },
        { 21, 0, 0, 5, "Grid.cpp", 7, "init(string:)", "m", "21:00:00.0050: Grid.cpp:7 init(string:) - m" },
        { 0, 59, 59, 999, "a/b/c.cpp", 12, "f", "", "0:59:59.9990: c.cpp:12 f - " },
        { 1, 2, 3, 0, "dir/file.cpp/", 1, "", "", "1:02:03.0000: file.cpp:1  - " },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatLogLine(localMoment(c.hour, c.minute, c.second, c.msec), QString::fromUtf8(c.file),
                      QString::fromUtf8(c.function), c.line, QString::fromUtf8(c.message)),
            QString::fromUtf8(c.expected));
    }
}

TEST(LogLine, RemovesOnlyBackslashQuotePairs)
{
    const qint64 t = localMoment(10, 0, 0, 0);
    // Backslash and quote go together as a pair; a quote or a backslash on its own stays, as the
    // next check shows.
    EXPECT_EQ(formatLogLine(t, "f.cpp", "g", 1, R"(a \"word\" b)"), "10:00:00.0000: f.cpp:1 g - a word b");
    EXPECT_EQ(formatLogLine(t, "f.cpp", "g", 1, R"(say "hi" c:\dir)"), R"(10:00:00.0000: f.cpp:1 g - say "hi" c:\dir)");
}

TEST(LogLine, ErrorMessageMatchesTheLogLineShape)
{
    const QString text = errorMessage("x/Grid.cpp", "init(string:)", 79, "Can not create grid type from: foo");
    EXPECT_TRUE(text.endsWith(": Grid.cpp:79 init(string:) - Can not create grid type from: foo")) << text.toStdString();
    EXPECT_FALSE(text.endsWith('\n'));
}

TEST(MessageErrorTest, CarriesTheTextTwice)
{
    try {
        KL_THROW("jsonValue", "boom");
    } catch (const MessageError& e) {
        // The macro is given just the function and the message, so the check leaves out the place
        // in the source, which moves with edits.
        EXPECT_TRUE(e.errorDescription().endsWith("jsonValue - boom"));
        EXPECT_EQ(e.recoverySuggestion(), e.errorDescription());
        EXPECT_FALSE(e.failureReason().has_value());
        EXPECT_FALSE(e.helpAnchor().has_value());
    }
}

TEST(UniquedTest, KeepsFirstOccurrences)
{
    // The result keeps the order of first appearance: a, b, a, c, b gives a, b, c.
    EXPECT_EQ(uniqued(QStringList { "a", "b", "a", "c", "b" }), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(uniqued(QStringList {}), QStringList {});
}
