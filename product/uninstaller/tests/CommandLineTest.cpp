/*
 * Checks how LogPathFromCommandLine splits an uninstall command. Everything after the program is
 * the log path, blanks and all. An own-program path, when given, settles where an unquoted program
 * path holding blanks ends.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "UninstallError.h"

namespace kelp {
namespace {

TEST(CommandLine, TheWholeTailIsTheLogPathBlanksIncluded) {
    EXPECT_EQ(LogPathFromCommandLine("C:\\WINDOWS\\vezavu.exe C:\\Program Files\\KelpFTP\\install.log"),
              "C:\\Program Files\\KelpFTP\\install.log");
}

TEST(CommandLine, AQuotedProgramPathMaySpanBlanks) {
    EXPECT_EQ(LogPathFromCommandLine("\"C:\\My Windows\\vezavu.exe\" C:\\Program Files (x86)\\KelpFTP\\install.log"),
              "C:\\Program Files (x86)\\KelpFTP\\install.log");
}

TEST(CommandLine, SurroundingQuotesOfTheLogPathGo) {
    EXPECT_EQ(LogPathFromCommandLine("vezavu.exe \"C:\\Program Files\\KelpFTP\\install.log\""),
              "C:\\Program Files\\KelpFTP\\install.log");
}

TEST(CommandLine, BlanksAroundTheTailGoButInnerRunsStay) {
    // Blanks around the tail and a tab separator are dropped, but the double blank inside the
    // folder name survives.
    EXPECT_EQ(LogPathFromCommandLine("  vezavu.exe   C:\\A  B\\install.log  "), "C:\\A  B\\install.log");
    EXPECT_EQ(LogPathFromCommandLine("vezavu.exe\tC:\\K\\install.log"), "C:\\K\\install.log");
}

TEST(CommandLine, AQuoteInsideThePathIsKept) {
    // Only quotes enclosing the whole tail are stripped; a lone trailing quote stays in the path.
    EXPECT_EQ(LogPathFromCommandLine("vezavu.exe C:\\K\\install.log\""), "C:\\K\\install.log\"");
}

TEST(CommandLine, AnUnquotedProgramPathWithBlanksIsKnownByOurOwnPath) {
    // The lower-case own path still finds the mixed-case program in the command, so this match
    // ignores case.
    EXPECT_EQ(LogPathFromCommandLine("C:\\My Windows\\vezavu.exe C:\\Program Files\\KelpFTP\\install.log",
                                     "c:\\my windows\\VEZAVU.EXE"),
              "C:\\Program Files\\KelpFTP\\install.log");
    // Another program path: split as Windows does.
    EXPECT_EQ(LogPathFromCommandLine("C:\\WINDOWS\\vezavu.exe C:\\K\\install.log", "C:\\Other\\vezavu.exe"),
              "C:\\K\\install.log");
    // Our path only as the start of a longer name is no match.
    EXPECT_EQ(LogPathFromCommandLine("C:\\W\\vezavu.exe2 C:\\K\\install.log", "C:\\W\\vezavu.exe"),
              "C:\\K\\install.log");
}

// A program alone, blanks after a quoted program, an empty quoted tail and empty text all leave no
// log path.
TEST(CommandLine, NoTailIsAUsageError) {
    EXPECT_THROW(LogPathFromCommandLine("C:\\WINDOWS\\vezavu.exe"), UsageError);
    EXPECT_THROW(LogPathFromCommandLine("\"C:\\WINDOWS\\vezavu.exe\"   "), UsageError);
    EXPECT_THROW(LogPathFromCommandLine("vezavu.exe \"\""), UsageError);
    EXPECT_THROW(LogPathFromCommandLine(""), UsageError);
}

}  // namespace
}  // namespace kelp
