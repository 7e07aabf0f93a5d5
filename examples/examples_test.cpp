/*
 * Builds each example anew and compares its serialized bytes with the shipped file of the same
 * name.
 */
#include <gtest/gtest.h>

#include "examples/example_records.h"
#include "tests/file_bytes.h"

// The shipped files are exactly what the generator writes.
TEST(Examples, ShippedFilesMatchTheGenerator) {
    for (const ExampleRecord& example : example_records()) {
        const PersonalityBytes expected = serialize_personality(example.record);
        const auto shipped = read_bytes(std::string(EXAMPLES_DIR) + "/" + example.file_name);
        // With both ends given, std::equal compares the lengths too: a cut file fails.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shipped.begin(), shipped.end()))
            << example.file_name << " is out of date: run make_examples examples";
    }
}
