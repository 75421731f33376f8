/*
 * Checks the file calls of the layer against what the standard library and POSIX calls see in a
 * ScratchFolder: delete, copy, move, make and remove folder, plat::FOpen, and the sync and
 * temporary-file helpers. Small helpers build on those calls the way a program would: ForEachEntry
 * walks a listing, DeleteTree and CopyTree recurse through it, and SaveReplacing writes a new file
 * and renames it over the old one. Many tests look at both sides of a call, its result and the
 * state left on disk, since a failed operation must leave the old files as they were.
 */
#include "Platform/system/WinFiles.h"

#include "Platform/system/WinFind.h"
#include "Fifo.h"
#include "FileSizeLimit.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class FilesTest : public testing::Test {
protected:
    // Names in a folder that the layer's own temporary files would use.
    bool HasTemporaries(const std::string& folder)
    {
        // Looks for ".~" anywhere in a name and only at this level. The iterator throws if the
        // folder does not exist, so callers create it first.
        for (const auto& entry : std::filesystem::directory_iterator(dir / folder))
            if (entry.path().filename().string().find(".~") != std::string::npos)
                return true;
        return false;
    }

    ScratchFolder dir;
};

// Walks a tree through the listing alone, descending only into entries with
// the directory attribute: what any walker built on the listing would see.
void ForEachEntry(const std::string& folder, const std::function<void(const std::string&, bool)>& visit)
{
    WIN32_FIND_DATAA data;
    // The pattern "*.*" also takes names without a dot, so this lists the whole folder.
    HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // The first entry is already in data when the search opens, so it is visited before
    // FindNextFileA is asked for another.
    do {
        std::string name = data.cFileName;
        // "." and ".." carry the directory attribute. Without this test the recursive callers
        // would descend into the same folder or its parent without end.
        if (name != "." && name != "..")
            visit(name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// Empties the folder before removing it, because RemoveDirectoryA refuses one that still has
// entries. Links lack the directory attribute, so they reach DeleteFileA, which removes the link
// and leaves its target alone. Entries vanish while the walk is still running, which relies on the
// listing coping with that.
void DeleteTree(const std::string& path)
{
    ForEachEntry(path, [&](const std::string& name, bool isFolder) {
        if (isFolder)
            DeleteTree(path + "\\" + name);
        else
            DeleteFileA((path + "\\" + name).c_str());
    });
    RemoveDirectoryA(path.c_str());
}

// Creates the target folder before its contents, since a copy into a missing folder fails. Results
// are ignored: a link to a folder is handed to CopyFileA, which refuses it, and the walk goes on
// without it.
void CopyTree(const std::string& from, const std::string& to)
{
    _mkdir(to.c_str());
    ForEachEntry(from, [&](const std::string& name, bool isFolder) {
        if (isFolder)
            CopyTree(from + "/" + name, to + "/" + name);
        else
            CopyFileA((from + "/" + name).c_str(), (to + "/" + name).c_str(), FALSE);
    });
}

TEST_F(FilesTest, DeleteFileRemovesFilesAndLinksButNeverFolders)
{
    // The link targets lie in Keep, outside Work, so a delete that went through a link would show
    // there.
    dir.Write("Keep/target.txt", "target");
    dir.Write("Work/File.TXT", "x");
    dir.MakeFolder("Work/Folder");
    dir.Link(dir / "Keep/target.txt", "Work/file-link");
    dir.Link(dir / "Keep", "Work/folder-link");

    EXPECT_TRUE(DeleteFileA((dir / "work\\file.txt").c_str()));
    EXPECT_TRUE(DeleteFileA((dir / "Work/file-link").c_str()));
    // A link to a folder counts as a file here: DeleteFileA removes it, yet refuses the real
    // folder in the next check.
    EXPECT_TRUE(DeleteFileA((dir / "Work/folder-link").c_str()));
    EXPECT_FALSE(DeleteFileA((dir / "Work/Folder").c_str()));
    EXPECT_FALSE(DeleteFileA((dir / "Work/missing").c_str()));
    EXPECT_FALSE(DeleteFileA(nullptr));

    EXPECT_FALSE(dir.Exists("Work/File.TXT"));
    EXPECT_FALSE(dir.Exists("Work/file-link"));
    EXPECT_FALSE(dir.Exists("Work/folder-link"));
    // Exists looks at the entry itself without following links, so the checks above would also
    // notice a link left dangling.
    EXPECT_TRUE(dir.Exists("Work/Folder"));
    EXPECT_EQ(dir.Read("Keep/target.txt"), "target");
}

TEST_F(FilesTest, TreeWalksNeverFollowLinks)
{
    dir.Write("Outside/precious.txt", "precious");
    dir.Write("Tree/a.txt", "a");
    dir.Write("Tree/Sub/b.txt", "b");
    dir.Link(dir / "Outside", "Tree/Sub/outside-link");
    dir.Link(dir / "Outside/precious.txt", "Tree/file-link");

    CopyTree(dir / "Tree", dir / "Copy");
    EXPECT_EQ(dir.Read("Copy/a.txt"), "a");
    EXPECT_EQ(dir.Read("Copy/Sub/b.txt"), "b");
    // The link must be absent itself, and the next check makes sure that no folder with copied
    // contents took its place.
    EXPECT_FALSE(dir.Exists("Copy/Sub/outside-link"));
    EXPECT_FALSE(dir.Exists("Copy/Sub/outside-link/precious.txt"));

    // The lower-case "tree" must still find Tree.
    DeleteTree(dir / "tree");
    EXPECT_FALSE(dir.Exists("Tree"));
    EXPECT_EQ(dir.Read("Outside/precious.txt"), "precious");
}

TEST_F(FilesTest, RemoveDirectoryTakesOnlyEmptyFolders)
{
    dir.MakeFolder("Empty");
    dir.Write("Full/x", "x");
    EXPECT_TRUE(RemoveDirectoryA((dir / "EMPTY").c_str()));
    EXPECT_FALSE(RemoveDirectoryA((dir / "Full").c_str()));
    // A file is refused too, although nothing is inside it.
    EXPECT_FALSE(RemoveDirectoryA((dir / "Full/x").c_str()));
    EXPECT_FALSE(RemoveDirectoryA((dir / "Missing").c_str()));
    EXPECT_FALSE(dir.Exists("Empty"));
    EXPECT_TRUE(dir.Exists("Full/x"));
}

TEST_F(FilesTest, MakeFolderKeepsTheNewNameAndFindsParentsInAnyCase)
{
    dir.MakeFolder("Data");
    // The parent is found as Data despite the asked "DATA", while the last component keeps its new
    // spelling "NewDir".
    EXPECT_EQ(_mkdir((dir / "DATA\\NewDir").c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Data/NewDir"));

    // An existing folder is reported in another case and with a trailing slash as well, and a
    // missing parent gives ENOENT rather than being created.
    struct Case {
        const char* path;
        int error;
    } failures[] = {{"Data/NewDir", EEXIST}, {"data/newdir", EEXIST}, {"Data/NewDir/", EEXIST}, {"Missing/Dir", ENOENT}};
    for (const Case& c : failures) {
        // Cleared so that a value left by the case before cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(_mkdir((dir / c.path).c_str()), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

TEST_F(FilesTest, CopyFileOverwritesTheTargetWithTheSourceAsItIs)
{
    // The length is given because the content starts with a zero byte, which would end a plain C
    // string: 3 control bytes, a space and 6 letters make 10.
    dir.Write("src.bin", std::string("\0\1\2 source", 10));
    // The old content is longer than the new, so bytes left over from it would show in the
    // comparison.
    dir.Write("Dst/Target.bin", "old content that is longer");
    // A mode of 0640 and a write time in 2001 are unlikely to arise by themselves, so finding them
    // on the target shows that they were copied.
    chmod((dir / "src.bin").c_str(), 0640);
    timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (dir / "src.bin").c_str(), times, 0);

    EXPECT_TRUE(CopyFileA((dir / "SRC.BIN").c_str(), (dir / "dst\\target.bin").c_str(), FALSE));
    EXPECT_EQ(dir.Read("Dst/Target.bin"), std::string("\0\1\2 source", 10));
    struct stat st;
    ASSERT_EQ(stat((dir / "Dst/Target.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);

    // With failIfExists set, the copy still succeeds as long as the target name is free.
    EXPECT_TRUE(CopyFileA((dir / "src.bin").c_str(), (dir / "Dst/New.bin").c_str(), TRUE));
    EXPECT_TRUE(dir.Exists("Dst/New.bin"));
    EXPECT_FALSE(HasTemporaries("Dst"));
}

TEST_F(FilesTest, AFailedCopyLeavesTheTargetAsItWas)
{
    dir.Write("src.txt", "source");
    dir.Write("Dst/target.txt", "old");
    dir.MakeFolder("Dst/folder");
    // Each case fails for a different reason, and all run against the same target, whose content
    // is checked once at the end.
    struct Case {
        const char* from;
        const char* to;
        BOOL failIfExists;
    } cases[] = {
        {"src.txt", "Dst/target.txt", TRUE},    // exists
        {"missing.txt", "Dst/target.txt", FALSE},
        {"Dst", "Dst/target.txt", FALSE},       // a folder is not copied
        {"src.txt", "Dst/folder", FALSE},       // nor replaced
        {"Dst/target.txt", "dst/TARGET.txt", FALSE}, // onto itself
        {"src.txt", "NoFolder/target.txt", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(CopyFileA((dir / c.from).c_str(), (dir / c.to).c_str(), c.failIfExists)) << c.from << " -> " << c.to;
    EXPECT_EQ(dir.Read("Dst/target.txt"), "old");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Dst/folder"));
    // A copy that fails must also clean up what it wrote beside the target.
    EXPECT_FALSE(HasTemporaries("Dst"));
}

TEST_F(FilesTest, CopyFileReplacesALinkAtTheTargetInsteadOfWritingThroughIt)
{
    dir.Write("src.txt", "source");
    dir.Write("Outside/precious.txt", "precious");
    dir.MakeFolder("Dst");
    // Opening this target for writing would follow the link and overwrite precious.txt. The copy
    // has to put a new file in the link's place instead.
    dir.Link(dir / "Outside/precious.txt", "Dst/target.txt");
    EXPECT_TRUE(CopyFileA((dir / "src.txt").c_str(), (dir / "Dst/target.txt").c_str(), FALSE));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "Dst/target.txt"));
    EXPECT_EQ(dir.Read("Dst/target.txt"), "source");
    EXPECT_EQ(dir.Read("Outside/precious.txt"), "precious");
}

TEST_F(FilesTest, MoveFileReplacesOnlyWhenAskedAndNeverAFolder)
{
    dir.Write("new.sav", "new");
    dir.Write("old.sav", "old");
    dir.Write("Folder/x", "x");

    // Without MOVEFILE_REPLACE_EXISTING an existing target stops the move. With it, a folder as
    // target or a missing source still does.
    EXPECT_FALSE(MoveFileExA((dir / "new.sav").c_str(), (dir / "old.sav").c_str(), 0));
    EXPECT_FALSE(MoveFileExA((dir / "new.sav").c_str(), (dir / "Folder").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(MoveFileExA((dir / "missing").c_str(), (dir / "old.sav").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(dir.Read("new.sav"), "new");
    EXPECT_EQ(dir.Read("old.sav"), "old");

    // The target "Old.Sav" resolves to the existing old.sav, so that file is replaced and keeps
    // its spelling on disk.
    EXPECT_TRUE(MoveFileExA((dir / "NEW.SAV").c_str(), (dir / "Old.Sav").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(dir.Read("old.sav"), "new");
    EXPECT_FALSE(dir.Exists("new.sav"));
    EXPECT_FALSE(dir.Exists("Old.Sav"));

    EXPECT_TRUE(MoveFileExA((dir / "old.sav").c_str(), (dir / "fresh.sav").c_str(), 0));
    EXPECT_EQ(dir.Read("fresh.sav"), "new");
}

TEST_F(FilesTest, MoveFileCanChangeOnlyTheCase)
{
    dir.Write("name.txt", "x");
    // Ignoring case, the target is the source itself. It must not count as an existing file,
    // although no replacing was asked for, and the new spelling must be kept.
    EXPECT_TRUE(MoveFileExA((dir / "name.txt").c_str(), (dir / "NAME.TXT").c_str(), 0));
    EXPECT_TRUE(dir.Exists("NAME.TXT"));
    EXPECT_FALSE(dir.Exists("name.txt"));
}

// Replaces a file the way the engine saves: a new file beside the old one,
// every write and the close checked, flushed to disk, renamed over the old.
bool SaveReplacing(const std::string& path, const std::string& content)
{
    std::string temp = path + ".new";
    FILE* file = plat::FOpen(temp.c_str(), "wb");
    if (!file)
        return false;
    // A short write, such as 4096 of 1048576 bytes on a full disk, clears ok, and the old file is
    // then not touched.
    bool ok = fwrite(content.data(), 1, content.size(), file) == content.size();
    // The call stands left of && so that it runs even after a failed write. The same order in the
    // next line makes sure that the stream is closed on every path.
    ok = plat::SyncFile(file) && ok;
    ok = fclose(file) == 0 && ok;
    // The rename comes last, when the new content is complete, flushed and closed, so the old name
    // refers to either the whole old file or the whole new one.
    if (ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Reached when a write, the flush, the close or the rename failed. The half-made file is
    // removed and the old one stays.
    DeleteFileA(temp.c_str());
    return false;
}

TEST_F(FilesTest, ASaveThatFailsLeavesTheOldFileIntact)
{
    // 1 << 20 is 1 MiB, well above the limit of 4096 bytes set in the first case.
    const std::string big(1 << 20, 'n');
    // The target "b.sav/inside" makes b.sav a folder, so the new file is written in full and only
    // the final rename fails.
    struct Case {
        const char* what;
        std::string target;
        std::function<bool()> save;
    } cases[] = {
        {"disk full", "a.sav", [&] { FileSizeLimit limit(4096); return SaveReplacing(dir / "a.sav", big); }},
        {"no folder for the new file", "a.sav", [&] { return SaveReplacing(dir / "Missing/a.sav", "n"); }},
        {"target cannot be replaced", "b.sav/inside", [&] { return SaveReplacing(dir / "b.sav", "n"); }},
    };
    for (const Case& c : cases) {
        dir.Write(c.target, "old");
        EXPECT_FALSE(c.save()) << c.what;
        EXPECT_EQ(dir.Read(c.target), "old") << c.what;
        EXPECT_FALSE(dir.Exists("a.sav.new") || dir.Exists("b.sav.new")) << c.what;
    }
    // The same large save succeeds now, which shows that the earlier failure came from the limit.
    EXPECT_TRUE(SaveReplacing(dir / "a.sav", big));
    EXPECT_EQ(dir.Read("a.sav"), big);
}

TEST_F(FilesTest, SyncFileReportsEveryFailure)
{
    FILE* file = plat::FOpen((dir / "ok.bin").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("data", file);
    EXPECT_TRUE(plat::SyncFile(file));
    fclose(file);

    // On Linux /dev/full can be opened, but each write to it fails as if the disk were full.
    FILE* full = plat::FOpen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    fputs("data", full); // buffered: the failure shows at the flush
    EXPECT_FALSE(plat::SyncFile(full));
    fclose(full);

    FILE* readOnly = plat::FOpen((dir / "ok.bin").c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    // The stream was opened for reading only, so this write fails at once. SyncFile must report
    // the earlier error even though nothing is left to flush.
    fputc('x', readOnly); // sets the error flag
    EXPECT_FALSE(plat::SyncFile(readOnly));
    fclose(readOnly);

    EXPECT_FALSE(plat::SyncFile(nullptr));
}

TEST_F(FilesTest, FOpenTakesTheCRuntimeModes)
{
    dir.Write("Text.txt", "line\n");
    // Text mode "t" and the "ccs=" suffix come from the Windows runtime and must be accepted as
    // well as the standard modes.
    struct Case {
        const char* mode;
        bool opens;
    } cases[] = {{"r", true}, {"rb", true}, {"rt", true}, {"r+b", true}, {"a", true}, {"rt, ccs=UTF-8", true}};
    for (const Case& c : cases) {
        // Each mode must find Text.txt under another spelling.
        FILE* file = plat::FOpen((dir / "TEXT.TXT").c_str(), c.mode);
        EXPECT_EQ(file != nullptr, c.opens) << c.mode;
        if (file) {
            // The descriptor must not be inherited by a program that this process starts.
            int flags = fcntl(fileno(file), F_GETFD);
            EXPECT_TRUE(flags & FD_CLOEXEC) << c.mode;
            fclose(file);
        }
    }
    FILE* text = plat::FOpen((dir / "out.txt").c_str(), "wt");
    ASSERT_NE(text, nullptr);
    fputs("a\nb\n", text);
    fclose(text);
    // Text mode must not turn "\n" into "\r\n".
    EXPECT_EQ(dir.Read("out.txt"), "a\nb\n");

    errno = 0;
    EXPECT_EQ(plat::FOpen((dir / "missing.txt").c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    dir.MakeFolder("Folder.xml");
    errno = 0;
    // A plain fopen on Linux opens a folder for reading and fails only at the first read. This one
    // has to refuse at the open, with EISDIR.
    EXPECT_EQ(plat::FOpen((dir / "folder.XML").c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(plat::FOpen(nullptr, "rb"), nullptr);
    EXPECT_EQ(plat::FOpen((dir / "Text.txt").c_str(), nullptr), nullptr);
}

TEST_F(FilesTest, FOpenRefusesToReadWhatIsNoRegularFileWithoutWaiting)
{
    // Opening a pipe for reading normally waits until a writer appears, so an FOpen that simply
    // tried would hang here.
    FifoGuard pipe(dir / "Pipe.xml");
    ASSERT_TRUE(pipe.Made());
    // "/dev/zero" would never come to an end when read, so it is refused like the pipe.
    const struct {
        std::string path;
        const char* mode;
    } cases[] = {{dir / "pipe.XML", "rb"}, {dir / "Pipe.xml", "r+b"}, {dir / "Pipe.xml", "rt"}, {"/dev/zero", "rb"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        FILE* file = nullptr;
        errno = 0;
        file = plat::FOpen(c.path.c_str(), c.mode);
        EXPECT_FALSE(pipe.Rescued()) << c.path;
        // errno is saved before the captured output is fetched, because that work may change it.
        int error = errno;
        std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(file, nullptr) << c.path;
        if (file)
            fclose(file);
        EXPECT_EQ(error, EINVAL) << c.path;
        // Each refusal tells about itself in exactly one line.
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find("is no regular file"), std::string::npos) << told;
    }
    // A link to a regular file still opens.
    dir.Write("real.txt", "real");
    dir.Link(dir / "real.txt", "alias.txt");
    FILE* alias = plat::FOpen((dir / "alias.txt").c_str(), "rb");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(fgetc(alias), 'r');
    // The stream that is handed out must be an ordinary blocking one, whatever way the file was
    // opened.
    EXPECT_EQ(fcntl(fileno(alias), F_GETFL) & O_NONBLOCK, 0);
    fclose(alias);
}

TEST_F(FilesTest, EveryNewFileBesideIsTheCallersOwn)
{
    dir.Write("profiles.xml", "old");
    std::string first, second;
    // Two calls for the same file, asked in different cases, must give two files, so that two
    // saves do not write into each other's.
    FILE* a = plat::CreateNewFileBeside((dir / "PROFILES.xml").c_str(), first);
    FILE* b = plat::CreateNewFileBeside((dir / "profiles.xml").c_str(), second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        // Only the last 6 characters vary. What precedes them is the spelling on disk,
        // "profiles.xml", plus ".new.", even for the call that asked for "PROFILES.xml".
        EXPECT_EQ(name.substr(0, name.size() - 6), dir / "profiles.xml.new.") << name;
        struct stat st;
        // lstat does not follow links, so a link in place of a real file would be noticed.
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
    }
    fclose(a);
    fclose(b);
    std::string none;
    EXPECT_EQ(plat::CreateNewFileBeside((dir / "no/folder/x").c_str(), none), nullptr);
    // On failure the name stays empty, so a caller has nothing to delete by mistake.
    EXPECT_TRUE(none.empty());
}

TEST_F(FilesTest, PermissionsComeFromTheOldFileOrTheUmask)
{
    dir.Write("old.sav", "old");
    chmod((dir / "old.sav").c_str(), 0640);
    // A umask of 027 takes write from the group and everything from others: 0666 becomes 0640 for
    // a file without a predecessor.
    mode_t saved = umask(027);
    std::string temp;
    FILE* replacing = plat::CreateNewFileBeside((dir / "old.sav").c_str(), temp);
    FILE* fresh = plat::CreateNewFileBeside((dir / "fresh.sav").c_str(), temp);
    ASSERT_NE(replacing, nullptr);
    ASSERT_NE(fresh, nullptr);
    // Changed after the new file was made, so 0604 on that file can only come from TakePermissions
    // reading the old file's mode at the time of the call.
    chmod((dir / "old.sav").c_str(), 0604);
    EXPECT_TRUE(plat::TakePermissions(replacing, (dir / "OLD.sav").c_str()));
    EXPECT_TRUE(plat::TakePermissions(fresh, (dir / "fresh.sav").c_str()));
    umask(saved);
    struct stat st;
    ASSERT_EQ(fstat(fileno(replacing), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    ASSERT_EQ(fstat(fileno(fresh), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    fclose(replacing);
    fclose(fresh);
    EXPECT_FALSE(plat::TakePermissions(nullptr, (dir / "old.sav").c_str()));
}

TEST_F(FilesTest, AFolderFlushCanBeMadeToFail)
{
    dir.Write("new.sav", "new");
    EXPECT_TRUE(plat::SyncFolderOf((dir / "new.sav").c_str()));
    // The switch is turned off again before any check, so that the later calls flush normally
    // whatever the outcome.
    plat::SetFolderSyncFailure(true);
    bool synced = plat::SyncFolderOf((dir / "new.sav").c_str());
    // MOVEFILE_WRITE_THROUGH makes the folder flush part of the move, so its failure is reported
    // although the file already has its new name.
    BOOL moved = MoveFileExA((dir / "new.sav").c_str(), (dir / "moved.sav").c_str(), MOVEFILE_WRITE_THROUGH);
    plat::SetFolderSyncFailure(false);
    EXPECT_FALSE(synced);
    EXPECT_FALSE(moved);
    EXPECT_EQ(dir.Read("moved.sav"), "new"); // the rename itself was done
    EXPECT_FALSE(plat::SyncFolderOf((dir / "missing/x").c_str()));
}

} // namespace
