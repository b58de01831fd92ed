// Damaged settings and language files: truncated and mutated copies of valid
// files, other encodings, huge lines, no line ends. Every read returns, and
// what it gives is well formed.
#include "IniFile.h"
#include "IniFixtures.h"
#include "IniText.h"
#include "Localisation.h"
#include "Mutations.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<uint8_t> ShippedGerman() {
    return ReadBytes(ProgramFolder() + L"Lang\\Deutsch.1031.lng");
}

std::vector<uint8_t> FullSettings() {
    return Utf16Bytes(L"; settings\r\n[Paths]\r\nImage=C:\\a\\\r\nImageSC=\"C:\\b\\\"\r\nRun=C:\\c\\\r\nMeter=C:\\d\\\r\n"
                      L"ImageM=C:\\e\\\r\n[Editor]\r\nGridW=6\r\nGridH=7\r\nIcoW=40\r\nIcoH=41\r\nBtnW=42\r\n"
                      L"BtnH=43\r\nToolsX=10\r\nToolsY=11\r\nToolsX_=12\r\nToolsY_=13\r\nToolsVisible=0\r\n"
                      L"MeterW=44\r\nMeterH=45\r\n[Options]\r\nLang=Deutsch.1031\r\n");
}

// No text can hold a line end: lines are cut at them.
void ExpectWellFormed(const LocaleTables& tables, const std::string& what) {
    auto check = [&](const std::wstring& text) {
        EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos) << what;
    };
    for (const std::wstring& text : tables.texts.text) check(text);
    for (const std::wstring& text : tables.fileDialog.text) check(text);
    for (const std::wstring& text : tables.fontDialog.text) check(text);
}

void ExpectWellFormed(const TStatus& s, const std::string& what) {
    for (int32_t side : {s.IcoW, s.IcoH, s.BtnW, s.BtnH, s.MeterW, s.MeterH}) EXPECT_GE(side, 4) << what;
    for (const std::wstring* text : {&s.Lang, &s.Image, &s.ImageSC, &s.Run, &s.Meter, &s.ImageM})
        EXPECT_EQ(text->find_first_of(L"\r\n"), std::wstring::npos) << what;
    // No language file exists in the test folder, so the choice ends on a
    // name that needs none.
    EXPECT_TRUE(s.Lang == L"Default" || s.Lang == L"_Default") << what;
}

bool SameStatus(const TStatus& a, const TStatus& b) {
    return a.Lang == b.Lang && a.Image == b.Image && a.ImageSC == b.ImageSC && a.Run == b.Run &&
           a.Meter == b.Meter && a.ImageM == b.ImageM && a.GridW == b.GridW && a.GridH == b.GridH &&
           a.IcoW == b.IcoW && a.IcoH == b.IcoH && a.BtnW == b.BtnW && a.BtnH == b.BtnH && a.MeterW == b.MeterW &&
           a.MeterH == b.MeterH && a.ToolsX[0] == b.ToolsX[0] && a.ToolsX[1] == b.ToolsX[1] &&
           a.ToolsY[0] == b.ToolsY[0] && a.ToolsY[1] == b.ToolsY[1] && a.ToolsVisible == b.ToolsVisible;
}

class IniRobustness : public ::testing::Test {
  protected:
    SettingsPlace Place() const {
        SettingsPlace place;
        place.settingsFile = folder_.File(L"qopLauncher.ini");
        place.appPath = L"C:\\App\\";
        place.langPath = folder_.path() + L"\\Lang\\";
        place.scale = 1;
        place.userLangId = 1031;
        return place;
    }
    std::wstring LangPath() const { return folder_.path() + L"\\"; }
    // The language file "Damaged" holds exactly these bytes when it is read.
    LocaleTables LoadBytes(const std::vector<uint8_t>& bytes) {
        if (!damaged_) damaged_ = std::make_unique<HeldFile>(folder_.File(L"Damaged.lng"));
        EXPECT_TRUE(damaged_->Put(bytes));
        LocaleTables tables;
        LoadLanguage(tables, LangPath(), L"Damaged");
        return tables;
    }
    TempFolder folder_;
    std::unique_ptr<HeldFile> damaged_;
};

TEST_F(IniRobustness, TruncatedLanguageFiles) {
    const std::vector<uint8_t> valid = ShippedGerman();
    ASSERT_GT(valid.size(), 1000u);
    for (size_t size = 0; size <= valid.size(); size += (size < 128 ? 1 : 7)) {
        ExpectWellFormed(LoadBytes(Truncated(valid, size)), "length " + std::to_string(size));
    }
    // Cut after the header of [Interface] and its first key: those texts are
    // translated, the rest stays English.
    const std::wstring text = ReadUtf16(ProgramFolder() + L"Lang\\Deutsch.1031.lng");
    const size_t cut = text.find(L"Cancel=", text.find(L"[Interface]"));
    ASSERT_NE(cut, std::wstring::npos);
    const LocaleTables tables = LoadBytes(Truncated(valid, cut * 2));
    EXPECT_EQ(tables.texts.text[0], L"OK");
    EXPECT_EQ(tables.texts.text[1], L"Cancel");
}

TEST_F(IniRobustness, MutatedLanguageFiles) {
    const std::vector<uint8_t> valid = ShippedGerman();
    Mutator mutator(1031);
    for (int i = 0; i < 3000; i++) {
        ExpectWellFormed(LoadBytes(mutator.Mutant(valid, 200)), "mutant " + std::to_string(i));
        if (HasFailure()) break;
    }
}

TEST_F(IniRobustness, MutatedSettingsFilesReadAndWriteBack) {
    const std::vector<uint8_t> valid = FullSettings();
    const SettingsPlace place = Place();
    HeldFile settings(place.settingsFile);
    Mutator mutator(96);
    for (int i = 0; i < 3000; i++) {
        ASSERT_TRUE(settings.Put(mutator.Mutant(valid)));
        TStatus status;
        ExchangeSettings(status, place, false);
        ExpectWellFormed(status, "mutant " + std::to_string(i));
        // Written and read again, the values come back as they were. The
        // writer puts a new file in the old one's place.
        if (i % 10 == 0) {
            settings.Close();
            ExchangeSettings(status, place, true);
            TStatus again;
            ExchangeSettings(again, place, false);
            EXPECT_TRUE(SameStatus(status, again)) << "mutant " << i;
            settings.Open();
        }
        if (HasFailure()) break;
    }
}

TEST_F(IniRobustness, OtherEncodingsReadAsUnreadableText) {
    // The German file as UTF-8, with and without its mark, and as UTF-16 BE.
    const std::wstring text = ReadUtf16(ProgramFolder() + L"Lang\\Deutsch.1031.lng").substr(1);
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::vector<uint8_t> utf8((size_t)size);
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), (char*)utf8.data(), size, nullptr, nullptr);
    std::vector<uint8_t> marked = {0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), utf8.begin(), utf8.end());
    std::vector<uint8_t> bigEndian = Utf16Bytes(text, true);
    for (size_t i = 0; i + 1 < bigEndian.size(); i += 2) std::swap(bigEndian[i], bigEndian[i + 1]);
    std::vector<uint8_t> shifted = Utf16Bytes(text, true);
    shifted.insert(shifted.begin() + 2, 0x20); // every unit after it is split across two

    for (const auto& bytes : {utf8, marked, bigEndian, shifted}) {
        const LocaleTables tables = LoadBytes(bytes);
        ExpectWellFormed(tables, "encoding");
        EXPECT_EQ(tables.texts.text[3], L"Exit");
    }

    // One stray byte at the end is dropped; the rest still reads.
    std::vector<uint8_t> odd = ShippedGerman();
    odd.push_back(0x41);
    EXPECT_EQ(LoadBytes(odd).texts.text[3], L"Beenden");
}

TEST_F(IniRobustness, HugeLinesAndMissingLineEnds) {
    const std::wstring longValue(1000000, L'x');
    struct {
        const char* name;
        std::wstring file;
        std::wstring exit; // text 3
    } cases[] = {
        {"no line ends", L"[Interface]Ext=Quit", L"Exit"},
        {"one huge line first", std::wstring(1500000, L'y') + L"\r\n[Interface]\r\nExt=Quit", L"Quit"},
        {"huge value", L"[Interface]\n" + std::wstring(L"Ext=") + longValue, longValue},
        {"huge key", L"[Interface]\r\n" + std::wstring(500000, L'E') + L"=v\r\nExt=Quit", L"Quit"},
        {"NULs", std::wstring(L"[Interface]\0\r\nExt=Q\0t\r\n", 22), std::wstring(L"Q\0t", 3)},
        {"lone surrogates", L"[Interface]\r\nExt=\xDC00Q\xD800\r\n", L"\xDC00Q\xD800"},
        {"only line ends", std::wstring(200000, L'\r'), L"Exit"},
        {"only blanks", std::wstring(200000, L' '), L"Exit"},
    };
    for (const auto& c : cases) {
        const LocaleTables tables = LoadBytes(Utf16Bytes(c.file));
        ExpectWellFormed(tables, c.name);
        EXPECT_EQ(tables.texts.text[3], c.exit) << c.name;
    }
}

TEST_F(IniRobustness, ManySectionsAndKeysStayBounded) {
    // The largest file read, filled with headers and keys that never match:
    // every look-up passes all of them and still returns.
    std::wstring text;
    while (text.size() * 2 + 64 < kMaxIniFileBytes) text += L"[s]\r\nk=v\r\n";
    text += L"[Interface]\r\nExt=Quit\r\n";
    const LocaleTables tables = LoadBytes(Utf16Bytes(text));
    EXPECT_EQ(tables.texts.text[3], L"Quit");

    WriteBytes(Place().settingsFile, Utf16Bytes(text));
    TStatus status;
    ExchangeSettings(status, Place(), false);
    ExpectWellFormed(status, "many sections");
}

TEST_F(IniRobustness, DamagedLanguageNames) {
    // A settings file can name any text as the language.
    for (const std::wstring& name : {std::wstring(40000, L'a'), std::wstring(L"..\\..\\x"), std::wstring(L"*"),
                                     std::wstring(L"a\0b", 3), std::wstring(L"?:<>|")}) {
        LocaleTables tables;
        LoadLanguage(tables, LangPath(), name);
        EXPECT_EQ(tables.texts.text[3], L"Exit");
        const std::wstring chosen = ChooseLanguage(name, LangPath(), 1031);
        EXPECT_TRUE(chosen == L"Default" || chosen == name);
    }
}

} // namespace
