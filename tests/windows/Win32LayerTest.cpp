// The Win32 helper layer where the system's data is awkward: registry strings
// stored without their NUL, with one inside, longer than a first buffer, or of
// another type; error texts that must sit inside a sentence.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "sys/RegistryValue.h"
#include "sys/SystemError.h"

namespace kelp::sys {
namespace {

constexpr const char* kScratchKey = "Software\\KelpWin32LayerTest";

class RegistryRead : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.Out(),
                                    nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        key_.Reset();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kScratchKey);
    }
    // Stores the bytes exactly as given: no terminator is added.
    void Store(const std::string& name, DWORD type, const std::string& bytes) {
        ASSERT_EQ(::RegSetValueExA(key_.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
    RegKey key_;
};

TEST_F(RegistryRead, StringsAsStoredUpToTheirFirstNul) {
    const std::string longText(5000, 'x');
    struct Case {
        const char* what;
        DWORD type;
        std::string stored;
        std::string read;
    } cases[] = {
        {"terminated", REG_SZ, std::string("C:\\Program Files\0", 17), "C:\\Program Files"},
        {"no terminator", REG_SZ, "C:\\Games", "C:\\Games"},
        {"a NUL inside", REG_SZ, std::string("first\0second\0", 13), "first"},
        {"empty, no bytes at all", REG_SZ, "", ""},
        {"expandable, left unexpanded", REG_EXPAND_SZ, std::string("%WINDIR%\\Temp\0", 14), "%WINDIR%\\Temp"},
        {"longer than a first buffer", REG_SZ, longText + '\0', longText},
    };
    for (const Case& c : cases) {
        Store(c.what, c.type, c.stored);
        const RegString got = ReadRegString(key_.Get(), c.what);
        EXPECT_EQ(got.Status, RegValueStatus::Found) << c.what;
        EXPECT_EQ(got.Text, c.read) << c.what;
    }
}

TEST_F(RegistryRead, MissingAndOtherTypesAreToldApart) {
    const DWORD number = 7;
    Store("number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number));
    Store("several", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
    EXPECT_EQ(ReadRegString(key_.Get(), "absent").Status, RegValueStatus::Missing);
    EXPECT_EQ(ReadRegString(key_.Get(), "number").Status, RegValueStatus::NotString);
    EXPECT_EQ(ReadRegString(key_.Get(), "several").Status, RegValueStatus::NotString);
}

TEST_F(RegistryRead, DefaultValueByTheEmptyName) {
    Store("", REG_SZ, std::string("default\0", 8));
    const RegString got = ReadRegString(key_.Get(), "");
    EXPECT_EQ(got.Status, RegValueStatus::Found);
    EXPECT_EQ(got.Text, "default");
}

TEST(RegistryKey, MissingKeyOpensEmpty) {
    EXPECT_FALSE(OpenRegKey(HKEY_CURRENT_USER, "Software\\KelpNoSuchKey\\Below", KEY_READ));
    EXPECT_TRUE(OpenRegKey(HKEY_CURRENT_USER, "Software", KEY_READ));
}

// A reason is placed inside a sentence ("Cannot create file X. <reason>"): one line,
// one final period, also for a code the system has no words for.
TEST(SystemErrorText, OneLineEndingInOnePeriod) {
    for (DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_DISK_FULL}, DWORD{0x2FFF0001}}) {
        const std::string text = SystemErrorText(code);
        SCOPED_TRACE(std::to_string(code) + ": " + text);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(text.back(), '.');
        EXPECT_NE(text[text.size() - 2], '.');
        EXPECT_NE(text[text.size() - 2], ' ');
    }
    EXPECT_EQ(SystemErrorText(0x2FFF0001), "System error " + std::to_string(0x2FFF0001) + ".");
}

}  // namespace
}  // namespace kelp::sys
