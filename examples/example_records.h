// The example personalities shipped in examples/, built by code so that the
// files and the tests that use them cannot drift apart.
#pragma once

#include <string>
#include <vector>

#include "common/personality.h"

struct ExampleRecord {
    std::string file_name;
    std::string what;
    PersonalityRecord record;
};

std::vector<ExampleRecord> example_records();

// The record behind UNIT7.PER, the worked example of the report.
PersonalityRecord unit7_record();
