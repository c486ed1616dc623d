#pragma once
// Where the program's files live.
//
// The installation folder holds the local-machine hive (machine.reg), the
// template of the user's hive (user-template.reg) and the catalogues under
// Data/. Installed, it is <prefix>/share/stellaro; in the build tree it is the
// staging folder, which mirrors an installation (stage/share/stellaro beside
// stage/bin). The program finds it from its own location, one folder up from
// its binary and then share/stellaro; the environment variable
// STELLARO_INSTALL_DIR, or SetInstallFolder, points it elsewhere.
//
// The user's hive is $XDG_CONFIG_HOME/stellaro/user.reg, by default
// ~/.config/stellaro/user.reg.

#include <cstddef>
#include <string>

// The installation folder as a UTF-8 path without a trailing slash.
std::string InstallFolder();

// Overrides the installation folder (an empty text restores the default).
void SetInstallFolder(const std::string& path);

// The folder of the user's settings and the user's hive file.
std::string UserConfigFolder();
std::string UserHivePath();
std::string MachineHivePath();
std::string UserHiveTemplatePath();

// Writes "<installation folder>/Data/<name>" into a field of nCapacity wide
// characters. A path that does not fit is refused: the field is left empty
// and the result is false.
bool MakeDataPath(wchar_t* dst, std::size_t nCapacity, const wchar_t* name);

// The folder part and the name part of a path.
std::string ParentFolder(const std::string& path);

// Creates a folder and its parents with the given mode; true when it exists.
bool MakeFolders(const std::string& path, unsigned mode);

// True when a folder is the user's own: it belongs to the effective user and
// neither its group nor others may write in it (a folder another user made,
// or a shared one such as /tmp, is not). A folder that does not exist yet is
// the user's to make. False with the reason in *pWhy otherwise.
bool IsPrivateFolder(const std::string& path, std::string* pWhy);

// The folder for the user's sockets: $XDG_RUNTIME_DIR when it is an absolute
// path to a folder of the user's alone, else the settings folder (which the
// program makes 0700); never a shared temporary folder.
std::string UserRuntimeFolder();

// Opens a file for reading only if it is a regular file: a named pipe, a
// device or a folder at the path is refused at once (opening a pipe for
// reading would wait for a writer for ever). Returns the descriptor, or -1
// with *pError saying why and *pbMissing set when nothing is at the path.
int OpenRegularFile(const std::string& path, std::string* pError, bool* pbMissing);
// The file a path names: itself, or where it leads when it is a symbolic
// link (a save there keeps the link a link). False, with the reason in
// *pError, for a link that leads to no file.
bool FollowLink(const std::string& linkOrPath, std::string* pPath, std::string* pError);

// Writes every byte to a descriptor, again after an interruption; false with
// errno set (ENOSPC when the system takes nothing more) when it cannot.
bool WriteAllBytes(int fd, const std::string& bytes);

// Writes bytes as the whole of a file, or leaves it as it was: into a new
// temporary file beside it, then renamed over it. A path that is a link is
// written where the link leads; an existing path that is not a regular file
// (a pipe, a device, a folder) is refused at once. A file that is replaced
// keeps its mode; a new one gets 0666 less the umask. False, with the reason
// (the system's words) in *pError and nothing left behind, on any failure.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* pError);
