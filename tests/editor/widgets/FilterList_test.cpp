/*
 * Checks, without any window, how a filter text is split into named pattern lists and how file
 * names are matched against them. ParseFilters turns the text into FileFilter entries,
 * MatchesPattern tests a name against one pattern, and MatchesFilter accepts a name that fits at
 * least one pattern of an entry. The last test feeds both parser and matcher long, irregular
 * input.
 */
#include "FilterList.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
    std::wstring name;
    std::vector<std::wstring> patterns;
};

// Runs of tabs make no empty entries, and spaces around names and patterns are dropped. An entry
// may still lack a name ("|*.x") or patterns ("Empty|").
TEST(FilterList, SplitsEntriesNamesAndPatterns) {
    const struct {
        const wchar_t* filters;
        std::vector<Expected> entries;
    } cases[] = {
        {L"All supported|*.tga;*.png;*.bmp", {{L"All supported", {L"*.tga", L"*.png", L"*.bmp"}}}},
        // A pattern list ending in ";" has no empty last pattern.
        {L"TGA|*.tga;", {{L"TGA", {L"*.tga"}}}},
        {L"", {}},
        {L"\t\t", {}},
        // Without "|" the text is the name and the only pattern.
        {L"*.txt", {{L"*.txt", {L"*.txt"}}}},
        {L"EXE; LNK|*.exe;*.lnk\tAll files|*.*", {{L"EXE; LNK", {L"*.exe", L"*.lnk"}}, {L"All files", {L"*.*"}}}},
        {L"A|*.a\t\tB|*.b", {{L"A", {L"*.a"}}, {L"B", {L"*.b"}}}},
        {L"Empty|", {{L"Empty", {}}}},
        {L" A | *.a ; ;*.b ", {{L"A", {L"*.a", L"*.b"}}}},
        {L"|*.x", {{L"", {L"*.x"}}}},
        // Only the first "|" separates; later ones belong to the patterns.
        {L"P|*.a|b", {{L"P", {L"*.a|b"}}}},
    };
    for (const auto& c : cases) {
        const std::vector<FileFilter> parsed = ParseFilters(c.filters);
        // Has to stop the test on a mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(parsed.size(), c.entries.size()) << c.filters;
        for (size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].name, c.entries[i].name) << c.filters;
            EXPECT_EQ(parsed[i].patterns, c.entries[i].patterns) << c.filters;
        }
    }
}

// Case is ignored, "*" also stands for no characters and "?" for exactly one. "*.*" accepts README
// although it has no dot, while an empty pattern accepts no name here.
TEST(FilterList, MatchesNamesToPatterns) {
    const struct {
        const wchar_t* name;
        const wchar_t* pattern;
        bool matches;
    } cases[] = {
        {L"photo.PNG", L"*.png", true},   {L"photo.png", L"*.tga", false},    {L"README", L"*.*", true},
        {L"README", L"*", true},          {L"a.tar.gz", L"*.gz", true},       {L"abc", L"a?c", true},
        {L"ac", L"a?c", false},           {L"x.jpeg", L"*.jpg", false},       {L"file.jpg.bak", L"*.jpg", false},
        {L"abc", L"", false},             {L"aXbXc", L"a*b*c", true},        {L"aXbX", L"a*b*c", false},
        {L"Setup.EXE", L"setup.exe", true}, {L"s.exe", L"*.exe*", true},     {L"", L"*", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << L" " << c.pattern;
}

TEST(FilterList, FilterMatchesAnyOfItsPatternsOrAllWithoutPatterns) {
    // The entry is copied out, because the vector that front() refers into is gone after this
    // statement.
    const FileFilter images = ParseFilters(L"JPEG|*.jpg;*.jpeg").front();
    const FileFilter none = ParseFilters(L"Any|").front();
    const struct {
        const FileFilter* filter;
        const wchar_t* name;
        bool matches;
    } cases[] = {
        {&images, L"a.jpg", true}, {&images, L"a.JPEG", true}, {&images, L"a.png", false},
        {&none, L"a.png", true},   {&none, L"noext", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesFilter(c.name, *c.filter), c.matches) << c.name;
}

TEST(FilterList, LongDamagedTextsParseWithoutTrouble) {
    std::wstring text;
    // The tests run in order, so 35 gives a tab and not "|". The text starts with a tab, "**;*|;"
    // and another tab, which already makes one entry.
    for (int i = 0; i < 5000; ++i) text += (i % 7 == 0) ? L"\t" : (i % 5 == 0) ? L"|" : (i % 3 == 0) ? L";" : L"*";
    const std::vector<FileFilter> parsed = ParseFilters(text);
    EXPECT_FALSE(parsed.empty());
    // A pattern of many stars against a long name that does not match.
    EXPECT_FALSE(MatchesPattern(std::wstring(3000, L'a'), std::wstring(200, L'*') + L"b"));
}

}  // namespace
