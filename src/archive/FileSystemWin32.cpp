// Win32 file-system layer: ANSI paths straight to the ...A functions.
#include <windows.h>

#include "archive/FileSystem.h"
#include "sys/Handle.h"
#include "sys/SystemError.h"

namespace kelp::fs {

namespace {

class Win32File : public FileStream {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}

    int32_t Read(void* buffer, int32_t count) override {
        if (count <= 0 || !handle_) return 0;
        DWORD done = 0;
        // A single ReadFile may return fewer than count bytes, unlike the POSIX loop. A failed
        // read returns 0, the same as end of file.
        if (!::ReadFile(handle_.Get(), buffer, static_cast<DWORD>(count), &done, nullptr)) return 0;
        return static_cast<int32_t>(done);
    }
    int32_t Write(const void* buffer, int32_t count) override {
        if (count <= 0 || !handle_) return 0;
        DWORD done = 0;
        // A failed write returns 0, which callers compare against count.
        if (!::WriteFile(handle_.Get(), buffer, static_cast<DWORD>(count), &done, nullptr)) return 0;
        return static_cast<int32_t>(done);
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        const DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                             : origin == SeekOrigin::Current ? FILE_CURRENT
                                                             : FILE_END;
        LARGE_INTEGER distance, result;
        distance.QuadPart = offset;
        // On success the new position comes back in result.
        if (::SetFilePointerEx(handle_.Get(), distance, &result, method)) return result.QuadPart;
        // A seek before the start fails and leaves the position where it was.
        distance.QuadPart = 0;
        // Queries the position without moving, so a failed seek returns the unchanged position. If
        // even that fails, Seek returns 0.
        if (::SetFilePointerEx(handle_.Get(), distance, &result, FILE_CURRENT)) return result.QuadPart;
        return 0;
    }
    int64_t Size() override {
        LARGE_INTEGER size;
        // A failed size query reads as an empty file.
        return ::GetFileSizeEx(handle_.Get(), &size) ? size.QuadPart : 0;
    }
    void Close() override { handle_.Reset(); }
    bool SetDosTime(uint32_t dosDateTime) override {
        FILETIME local, utc;
        // The high word holds the DOS date and the low word the time, the same packing
        // GetFileDosTime produces.
        if (!::DosDateTimeToFileTime(HIWORD(dosDateTime), LOWORD(dosDateTime), &local)) return false;
        // The DOS value is local time, so it is converted to UTC before it is stored.
        if (!::LocalFileTimeToFileTime(&local, &utc)) return false;
        // Only the last-write time is set. Creation and access times are passed as null and left
        // unchanged.
        return ::SetFileTime(handle_.Get(), nullptr, nullptr, &utc) != FALSE;
    }

private:
    sys::UniqueHandle handle_;
};

bool QueryFileData(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    // Fills attributes, sizes and times from the path without opening the file.
    return ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
}

}  // namespace

std::unique_ptr<FileStream> CreateNewFile(const std::string& path) {
    // No sharing: nobody else may read a file while it is being written.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw EFCreateError("Cannot create file " + path);
    return std::make_unique<Win32File>(h);
}

std::unique_ptr<FileStream> OpenFileRead(const std::string& path) {
    // FILE_SHARE_READ lets others read the file while it is open but not write it.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw EFOpenError("Cannot open file " + path);
    return std::make_unique<Win32File>(h);
}

std::unique_ptr<FileStream> OpenExistingFile(const std::string& path) {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw EFOpenError(path + ": " + LastErrorText());
    return std::make_unique<Win32File>(h);
}

std::unique_ptr<FileStream> CreateExclusiveFile(const std::string& path) {
    // CREATE_NEW fails on any existing name, a link included.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw EFCreateError(path + ": " + LastErrorText());
    return std::make_unique<Win32File>(h);
}

PathType GetPathType(const std::string& path) {
    const DWORD a = ::GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return PathType::Missing;
    // The reparse-point test comes before the directory test, so a directory junction or symbolic
    // link reports as Link.
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) return PathType::Link;
    if (a & FILE_ATTRIBUTE_DIRECTORY) return PathType::Directory;
    // Device names report as Other. Everything else that exists counts as File.
    if (a & FILE_ATTRIBUTE_DEVICE) return PathType::Other;
    return PathType::File;
}

bool SameFile(const std::string& a, const std::string& b) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Access 0 opens the path only to query it. FILE_FLAG_BACKUP_SEMANTICS is needed to open
        // directories. The broad share flags let the open succeed while others hold the file.
        const sys::UniqueHandle h(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return h && ::GetFileInformationByHandle(h.Get(), &info) != FALSE;
    };
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!identify(a, ia) || !identify(b, ib)) return false;
    // Two paths are the same file when they share a volume serial number and the 64-bit file
    // index.
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

// The raw attribute word is returned as is. INVALID_FILE_ATTRIBUTES is all ones, the same as
// kInvalidAttributes.
uint32_t GetAttributes(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

bool SetAttributes(const std::string& path, uint32_t attributes) {
    // The whole word goes to the OS, so every attribute bit is written, not just read-only.
    return ::SetFileAttributesA(path.c_str(), attributes) != FALSE;
}

bool RemoveFile(const std::string& path) { return ::DeleteFileA(path.c_str()) != FALSE; }

bool MakeDirectory(const std::string& path) { return ::CreateDirectoryA(path.c_str(), nullptr) != FALSE; }

double DiskFreeBytes(int drive) {
    char root[] = "A:\\";
    const char* rootArg = nullptr;  // the current drive's root
    if (drive != 0) {
        // Drive 1 maps to 65 ('A'), so drive 3 gives the root "C:\".
        const int letter = drive + 64;
        // Rejects drive numbers whose letter would not fit in a char, such as negative ones.
        if (letter < 1 || letter > 255) return -1;
        root[0] = static_cast<char>(letter);
        rootArg = root;
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    // A null root makes the query use the current drive.
    if (!::GetDiskFreeSpaceA(rootArg, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        return -1;
    // Single precision, as the component has always computed it. Stored through a
    // volatile so x87 code rounds the product to a float instead of keeping 80 bits.
    const volatile float bytes = static_cast<float>(bytesPerSector) * static_cast<float>(sectorsPerCluster) *
                        static_cast<float>(freeClusters);
    return static_cast<double>(bytes);
}

int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!QueryFileData(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
    // Combines the two 32-bit halves of the size.
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

uint32_t GetFileDosTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!QueryFileData(path, data)) return 0;
    FILETIME local;
    WORD date = 0, time = 0;
    // The stored time is UTC. It is converted to local time first, because DOS time is local,
    // matching SetDosTime.
    if (!::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local)) return 0;
    if (!::FileTimeToDosDateTime(&local, &date, &time)) return 0;
    // Packs the date into the high word and the time into the low word.
    return (static_cast<uint32_t>(date) << 16) | time;
}

bool MoveFileReplace(const std::string& from, const std::string& to) {
    // MOVEFILE_REPLACE_EXISTING makes the move replace the target, as rename does on POSIX.
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// GetLastError must be read before any other API call resets it.
std::string LastErrorText() { return sys::SystemErrorText(::GetLastError()); }

}  // namespace kelp::fs
