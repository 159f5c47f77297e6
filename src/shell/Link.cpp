#include "shell/Link.h"

#include "base/FilePath.h"
#include "sys/Directory.h"

namespace kelp {

std::string TLink::CreateLink() const {
    TLinkData data;
    std::string folder;
    const size_t split = LinkFolder.find('\\');
    if (split == std::string::npos)
        folder = SpecialFolderPath(LinkFolder) + "\\";
    else
        folder = SpecialFolderPath(LinkFolder.substr(0, split)) + "\\" + LinkFolder.substr(split + 1) + "\\";

    data.PathName = FileName;
    data.Description = Description;
    data.Options = Options;
    data.Arguments = Arguments;
    data.WorkingDirectory = ExtractFilePath(FileName);

    // A folder that cannot be made shows up as a save that writes nothing.
    sys::MakeDirectories(folder);

    const std::string linkPath = folder + Description + ".lnk";
    WriteShellLink(linkPath, data);
    return linkPath;
}

}  // namespace kelp
