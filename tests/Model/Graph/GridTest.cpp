/*
 * Checks the names of the grid types, the default Grid and its comparison, and the coding of a
 * Grid as JSON text and as a property list. The coded form is an object whose "type" holds a
 * single key named after the type with an empty object as value, and whose "size" is an array of
 * width and height. Valid grids are sent out and read back, while malformed input must end in the
 * right error class and, where the table gives one, the right message.
 */
#include "Platform/Runtime/MessageError.h"
#include "Model/Graph/Grid+JSON.h"
#include "Platform/Coding/Json.h"
#include "Platform/Coding/PropertyList.h"

#include <limits>

#include <gtest/gtest.h>

using namespace kiteline;

TEST(GridType, NamesReadBackForEveryCase)
{
    // Paired with allGridTypes by position, so a type added there needs its name at the same place
    // here.
    const char* names[] = { "noGrid", "dots", "quad", "hexagons", "diamonds", "circles", "hearts" };
    int i = 0;
    for (GridType type : allGridTypes) {
        EXPECT_EQ(name(type), QString::fromLatin1(names[i]));
        EXPECT_EQ(gridTypeFromString(QString::fromLatin1(names[i])), type);
        ++i;
    }
}

TEST(GridType, OtherTextsThrowTheMessage)
{
    // Matching is exact: case counts, and the trailing space in "dots " is not trimmed.
    for (const char* text : { "Dots", "", "dots ", "grid" }) {
        try {
            gridTypeFromString(QString::fromLatin1(text));
            ADD_FAILURE() << "no error for " << text;
        } catch (const MessageError& error) {
            // Only the end of the message is compared; what comes before " init(string:)" is left
            // open.
            EXPECT_TRUE(error.text().endsWith(
                QStringLiteral(" init(string:) - Can not create GridType from ") + QString::fromLatin1(text)))
                << error.text().toStdString();
        }
    }
}

TEST(Grid, NewGridHasNoPatternAt24PointsAndComparesWhole)
{
    const Grid grid;
    EXPECT_EQ(grid.type, GridType::noGrid);
    EXPECT_EQ(grid.size, QSizeF(24, 24));
    // Each grid in the unequal checks differs from the default in one field only, so type, height
    // and width are each shown to take part in the comparison.
    EXPECT_EQ(grid, (Grid { GridType::noGrid, QSizeF(24, 24) }));
    EXPECT_NE(grid, (Grid { GridType::dots, QSizeF(24, 24) }));
    EXPECT_NE(grid, (Grid { GridType::noGrid, QSizeF(24, 25) }));
    EXPECT_NE(grid, (Grid { GridType::noGrid, QSizeF(23, 24) }));
}

TEST(GridJSON, WritesTypeThenSizeWithWholeNumbers)
{
    // Whole numbers are written without a fraction, 24 and not 24.0, and the key order is fixed
    // because the text is compared as a whole.
    EXPECT_EQ(jsonValue(Grid()), QStringLiteral("{\"type\":{\"noGrid\":{}},\"size\":[24,24]}"));
    EXPECT_EQ(jsonValue(Grid { GridType::dots, QSizeF(16, 16) }), QStringLiteral("{\"type\":{\"dots\":{}},\"size\":[16,16]}"));
    EXPECT_EQ(jsonValue(Grid { GridType::quad, QSizeF(12.5, 0.1) }), QStringLiteral("{\"type\":{\"quad\":{}},\"size\":[12.5,0.1]}"));
}

TEST(GridJSON, EveryTypeRoundTrips)
{
    for (GridType type : allGridTypes) {
        // 20.25 has an exact binary form, so a difference after the round trip cannot be put down
        // to rounding.
        const Grid grid { type, QSizeF(10, 20.25) };
        EXPECT_EQ(gridFromJsonString(jsonValue(grid)), grid) << name(type).toStdString();
        EXPECT_EQ(decodeGrid(decodePropertyList(encodePropertyList(encodeGrid(grid)))), grid);
    }
}

TEST(GridJSON, ReadsEitherKeyOrderAndIgnoresOtherKeys)
{
    // A key that names no grid type, such as "extra", does not count towards the single key that
    // "type" must hold.
    const struct {
        const char* text;
        Grid grid;
    } cases[] = {
        { "{\"type\":{\"quad\":{}},\"size\":[32,32]}", { GridType::quad, QSizeF(32, 32) } },
        { "{\"size\":[32,32],\"type\":{\"quad\":{}}}", { GridType::quad, QSizeF(32, 32) } },
        { "{\"type\":{\"quad\":{}},\"size\":[10,20]}", { GridType::quad, QSizeF(10, 20) } },
        { "{\"type\":{\"dots\":{},\"extra\":1},\"size\":[24,24]}", { GridType::dots, QSizeF(24, 24) } },
        { "{\"type\":{\"hearts\":{}},\"size\":[8.5,9],\"other\":true}", { GridType::hearts, QSizeF(8.5, 9) } },
        // Only the two numbers of the size are read.
        { "{\"type\":{\"quad\":{}},\"size\":[10,20,\"x\",null]}", { GridType::quad, QSizeF(10, 20) } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(gridFromJsonString(QString::fromLatin1(c.text)), c.grid) << c.text;
}

TEST(GridJSON, MalformedTextsFail)
{
    using K = DecodingError::Kind;
    // "Dots" is no known name, so it counts as zero keys and gives the same message as an empty
    // object. A null description means that only the kind is checked. In the last row both values
    // are bad; the error is the one for the type, so the type is decoded before the size even when
    // the text has them the other way round.
    const struct {
        const char* text;
        K kind;
        const char* description;
    } cases[] = {
        { "{\"type\":{},\"size\":[24,24]}", K::typeMismatch, "Invalid number of keys found, expected one." },
        { "{\"type\":{\"dots\":{},\"quad\":{}},\"size\":[24,24]}", K::typeMismatch,
            "Invalid number of keys found, expected one." },
        { "{\"type\":{\"Dots\":{}},\"size\":[24,24]}", K::typeMismatch, "Invalid number of keys found, expected one." },
        { "{\"type\":{\"dots\":1},\"size\":[24,24]}", K::typeMismatch, nullptr },
        { "{\"type\":\"dots\",\"size\":[24,24]}", K::typeMismatch, nullptr },
        { "{\"type\":{\"quad\":{}},\"size\":[10]}", K::valueNotFound, nullptr },
        { "{\"type\":{\"quad\":{}},\"size\":[]}", K::valueNotFound, nullptr },
        { "{\"type\":{\"quad\":{}},\"size\":[10,\"20\"]}", K::typeMismatch, nullptr },
        { "{\"type\":{\"quad\":{}},\"size\":{\"width\":10}}", K::typeMismatch, nullptr },
        { "{\"type\":{\"quad\":{}}}", K::keyNotFound, nullptr },
        { "{\"size\":[24,24]}", K::keyNotFound, nullptr },
        { "{\"size\":[10],\"type\":{}}", K::typeMismatch, "Invalid number of keys found, expected one." },
    };
    for (const auto& c : cases) {
        try {
            gridFromJsonString(QString::fromLatin1(c.text));
            // Reached only when nothing was thrown; without it, text that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "read " << c.text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.text << ": " << error.what();
            if (c.description) {
                EXPECT_EQ(error.debugDescription(), QString::fromLatin1(c.description)) << c.text;
            }
        }
    }
    for (const char* text : { "", "not json", "[]", "{\"type\":" })
        EXPECT_THROW(gridFromJsonString(QString::fromLatin1(text)), DecodingError) << text;
}

TEST(GridJSON, NonFiniteSizesFromAPropertyListAreRefused)
{
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        JsonValue json = encodeGrid(Grid());
        // JSON has no notation for NaN or infinity, so the bad height travels through a property
        // list to reach decodeGrid. The encoding check below puts the bad number in the width
        // instead.
        json["size"] = { 24.0, bad };
        EXPECT_THROW(decodeGrid(decodePropertyList(encodePropertyList(json))), DecodingError);
        EXPECT_THROW(jsonValue(Grid { GridType::dots, QSizeF(bad, 24) }), EncodingError);
    }
}

TEST(GridJSON, TextWithoutAUtf8FormCannotMakeData)
{
    try {
        // 0xDC00 is a low surrogate on its own, which UTF-8 cannot represent. The conversion to
        // bytes fails before any parsing, hence MessageError and not DecodingError.
        gridFromJsonString(QString(QChar(0xDC00)));
        ADD_FAILURE() << "no error";
    } catch (const MessageError& error) {
        EXPECT_TRUE(error.text().endsWith(QStringLiteral(" init(jsonString:) - cannot make data")));
    }
}
