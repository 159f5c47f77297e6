// OpenArchiveResource over this program's own resource and over a library's.
#include <windows.h>

#include <gtest/gtest.h>

#include <typeinfo>

#include "TestSupport.h"
#include "archive/Archiver.h"
#include "archive/FileSystem.h"

namespace kelp {
namespace {

using test::Bytes;

// The tests check with GetModuleHandleA that this library is loaded only while a stream from it
// exists.
constexpr const char* kResourceDll = "kelp_test_resdll.dll";

// Reads Size() bytes in one call from the current position and expects them all.
Bytes ReadAll(Stream& s) {
    Bytes data(static_cast<size_t>(s.Size()));
    EXPECT_EQ(s.Read(data.data(), static_cast<int32_t>(data.size())), static_cast<int32_t>(data.size()));
    return data;
}

// What the .rc files hold, rebuilt from the format's records.
Bytes ExeArchive() { return test::BuildArchive({test::StoredEntry("HELLO.TXT", "hello", 0x5A8C6000)}); }
// The expected bytes are rebuilt with the fixture, so the resource must match them byte for byte.
Bytes DllArchive() { return test::BuildArchive({test::StoredEntry("DLL.TXT", "from dll", 0x5A8C6000)}); }

// All three spellings must find the same resource. Each stream starts at 0 and accepts no bytes on
// write.
TEST(ArchiveResource, OwnModuleMatchesNamesWithoutCase) {
    const char* names[] = {"DATA", "data", "Data"};
    for (const char* name : names) {
        // An empty library string opens the resource in this program's own module, as the test
        // name states.
        auto stream = TArchiver::OpenArchiveResource(name, "");
        ASSERT_NE(stream, nullptr) << name;
        EXPECT_EQ(stream->Position(), 0) << name;
        EXPECT_EQ(ReadAll(*stream), ExeArchive()) << name;
        EXPECT_EQ(stream->Write("x", 1), 0) << "the resource stream is read-only";
    }
}

TEST(ArchiveResource, ListsAndExpandsFromTheResource) {
    test::TempDir dir;
    TArchiver archiver;
    archiver.SetTargetPath(dir.Target());
    TStringList names;
    // The temporary stream lives until the end of the full expression, which covers the whole
    // listing.
    archiver.ListArchiveEntries(*TArchiver::OpenArchiveResource("data", ""), names);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_EQ(names[0], "HELLO.TXT");
    // As the installer does: a second stream for the expansion.
    archiver.ExpandArchiveEntries(*TArchiver::OpenArchiveResource("data", ""), &names);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_EQ(names[0], dir.Target() + "HELLO.TXT");
    EXPECT_EQ(test::ReadWholeFile(dir.Target() + "HELLO.TXT"), test::Text("hello"));
    // The file's time is the entry's stored DOS time.
    EXPECT_EQ(fs::GetFileDosTime(dir.Target() + "HELLO.TXT"), 0x5A8C6000u);
}

TEST(ArchiveResource, MissingResourceRaisesResNotFound) {
    struct Case {
        const char* name;
        const char* library;
    };
    const Case cases[] = {
        {"NOPE", ""},        // no such name
        {"OTHER", ""},       // a resource of another type
        {"", ""},            // no name at all
        {"DATA", kResourceDll},  // the library has PAYLOAD, not DATA
    };
    for (const Case& c : cases) {
        try {
            TArchiver::OpenArchiveResource(c.name, c.library);
            ADD_FAILURE() << "found " << c.name;
        } catch (const EResNotFound& e) {
            // The name goes in as given, so the empty name gives "Resource  not found" with two
            // blanks.
            EXPECT_EQ(e.Message(), std::string("Resource ") + c.name + " not found");
        }
    }
    // The DLL case must not leave the library loaded after its failure.
    EXPECT_EQ(::GetModuleHandleA(kResourceDll), nullptr) << "a failed open must not keep the library";
}

TEST(ArchiveResource, LibraryThatCannotBeLoaded) {
    // A bare name that is not found, and a full path to a directory that does not exist.
    const char* libraries[] = {"kelp_no_such_library.dll", "C:\\nowhere\\at\\all.dll"};
    for (const char* library : libraries) {
        try {
            TArchiver::OpenArchiveResource("DATA", library);
            ADD_FAILURE() << library;
        } catch (const Exception& e) {
            // typeid compares the dynamic type, so a subclass fails the check.
            EXPECT_EQ(typeid(e), typeid(Exception)) << "a plain Exception, not a subclass";
            EXPECT_EQ(e.Message(), std::string("Could not load ") + library + " DLL");
        }
    }
}

TEST(ArchiveResource, LibraryStaysLoadedWhileTheStreamLives) {
    ASSERT_EQ(::GetModuleHandleA(kResourceDll), nullptr) << "the test program must not import it";
    {
        // The lowercase name matches the library's PAYLOAD resource.
        auto stream = TArchiver::OpenArchiveResource("payload", kResourceDll);
        EXPECT_NE(::GetModuleHandleA(kResourceDll), nullptr);
        EXPECT_EQ(stream->Position(), 0);
        EXPECT_EQ(ReadAll(*stream), DllArchive());
        TStringList names;
        // ReadAll left the position at the end, so it is reset before listing.
        stream->SetPosition(0);
        TArchiver archiver;
        archiver.ListArchiveEntries(*stream, names);
        ASSERT_EQ(names.Count(), 1u);
        EXPECT_EQ(names[0], "DLL.TXT");
    }
    // The block's end destroys the stream, and the library must be unloaded with it.
    EXPECT_EQ(::GetModuleHandleA(kResourceDll), nullptr) << "freeing the stream releases the library";
}

}  // namespace
}  // namespace kelp
