#pragma once
// Names each case of a parameterised suite after its `name` field, as the last argument of
// INSTANTIATE_TEST_SUITE_P: `INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), CaseName());`

#include <cctype>
#include <string>

namespace nw::test {

// The name as the table writes it. GoogleTest takes letters, digits and '_' only and refuses any
// other name, so a case named with a space or a dash is caught, not quietly renamed.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.name);
    }
};

// For tables whose names are written as words ("three below", "a box's edge"): each character
// other than a letter or a digit becomes '_'.
struct WordsCaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    }
};

}  // namespace nw::test
