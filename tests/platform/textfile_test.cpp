#include "platform/textfile.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/text_writer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "support/file_faults.h"
#include "support/test_support.h"

using platform::PlatformError;
using platform::TextReader;
using resultfiles::TextWriter;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace fs = std::filesystem;

namespace {
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.number();
  }
  return 0;
}

int EntriesIn(const fs::path& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++n;
  return n;
}

void Write(const std::string& path, std::string_view line) {
  TextWriter w(path);
  w.PutLine(line);
  w.Close();
}

fs::perms PermsOf(const std::string& path) { return fs::status(path).permissions(); }

// What the file under watch held each time the program synced a file or a folder to the
// disk, and a way to make the next sync fail as a failing disk does.
struct SyncWatch {
  explicit SyncWatch(std::string path) {
    Current() = this, target = std::move(path);
    observer.emplace(testsupport::FsyncObserver(&Seen));
  }
  ~SyncWatch() {
    observer.reset();
    Current() = nullptr;
  }
  static SyncWatch*& Current() {
    static SyncWatch* current = nullptr;
    return current;
  }
  // Every fsync of the test program passes through here while the watch lives.
  static int Seen(int fd) {
    SyncWatch* w = Current();
    struct stat st {};
    ::fstat(fd, &st);
    const std::string what = S_ISDIR(st.st_mode) ? "folder" : "file " + std::to_string(st.st_size);
    w->seen.push_back(what + ": " + ReadBytes(w->target));
    const int error = w->failNext;
    w->failNext = 0;
    return error;
  }
  std::string target;
  std::vector<std::string> seen;  // "file <bytes>: <target>" or "folder: <target>"
  int failNext = 0;               // the errno that the next sync fails with
  std::optional<testsupport::FileFaults> observer;
};
}  // namespace

TEST(TextFile, JapaneseTextRoundTripsByteForByteInCp932) {
  TempDir dir;
  // "節点番号,初期温度" in CP932, CRLF, then a number line.
  const std::string cp932 = "\x90\xdf\x93\x5f\x94\xd4\x8d\x86,\x8f\x89\x8a\xfa\x89\xb7\x93\x78\r\n 12 , 20.5 \r\n";
  WriteBytes(dir.file("a.ini"), cp932);
  TextReader r(dir.file("a.ini"));
  const std::string header = r.ReadLine();
  EXPECT_EQ(header, "節点番号,初期温度");
  EXPECT_EQ(r.ReadInt16(), 12);
  EXPECT_DOUBLE_EQ(r.ReadDouble(), 20.5);
  EXPECT_TRUE(r.Eof());

  TextWriter w(dir.file("b.ini"));
  w.PutLine(header).PutLine(" 12 , 20.5 ");
  w.Close();
  EXPECT_EQ(ReadBytes(dir.file("b.ini")), cp932);
}

TEST(TextFile, CharactersThatCodePage932MapsSpeciallyKeepTheirBytes) {
  TempDir dir;
  // The program's texts use the full-width forms (U+FF0D, U+FF5E, U+2225, U+FFE2); they
  // must come out as the code page's 81 7C, 81 60, 81 61, 81 CA and read back unchanged.
  const std::string text = "ファイルエラ－～∥￢ー℃＼ｱＫ(Ｑ∞)";
  const std::string bytes =
      "\x83\x74\x83\x40\x83\x43\x83\x8b\x83\x47\x83\x89\x81\x7c"  // ファイルエラ－
      "\x81\x60\x81\x61\x81\xca"                                  // ～∥￢
      "\x81\x5b\x81\x8e\x81\x5f\xb1"                              // ー℃＼ｱ
      "\x82\x6a(\x82\x70\x81\x87)\r\n";                           // Ｋ(Ｑ∞)
  resultfiles::WriteTextFile(dir.file("t.dat"), text + "\r\n");
  EXPECT_EQ(ReadBytes(dir.file("t.dat")), bytes);
  TextReader r(dir.file("t.dat"));
  EXPECT_EQ(r.ReadLine(), text);
  // The other Unicode forms of the same characters (what a Linux input method types)
  // are written with the same bytes.
  EXPECT_EQ(platform::Utf8ToCp932("〜−‖¬"), "\x81\x60\x81\x7c\x81\x61\x81\xca");
  EXPECT_EQ(platform::Cp932Width(text), 35);  // the byte count above
}

TEST(TextFile, FreeFormatReadingSeparatorsAndQuotes) {
  TextReader r = TextReader::FromText(" 1  2,3\r\n\r\n  -4.5e1 ,, \"a, b\" , plain text  ,7\r\n");
  EXPECT_EQ(r.ReadInt16(), 1);
  EXPECT_EQ(r.ReadInt16(), 2);
  EXPECT_EQ(r.ReadInt16(), 3);
  EXPECT_DOUBLE_EQ(r.ReadDouble(), -45.0);
  EXPECT_DOUBLE_EQ(r.ReadDouble(), 0.0);  // empty field between two commas
  EXPECT_EQ(r.ReadString(), "a, b");
  EXPECT_EQ(r.ReadString(), "plain text");
  EXPECT_EQ(r.ReadInt16(), 7);
  EXPECT_TRUE(r.Eof());
  EXPECT_EQ(ErrorOf([&] { r.ReadDouble(); }), platform::kErrPastEndOfFile);
}

TEST(TextFile, FreeFormatReadingAcrossLinesAndAfterNumbers) {
  // A number ended by blanks takes the comma or line end after them; empty fields read as
  // 0 or ""; text after a closing quote is dropped up to the delimiter; a header line read
  // after numbers is the rest of the current line.
  TextReader r = TextReader::FromText("1 , 2\t3 \r\n\"a b\"junk, ,\r\n 4 x y\r\n\r\n\r\n5,\r\n6");
  EXPECT_EQ(r.ReadInt16(), 1);
  EXPECT_EQ(r.ReadInt16(), 2);
  EXPECT_EQ(r.ReadInt16(), 3);
  EXPECT_EQ(r.ReadString(), "a b");
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_DOUBLE_EQ(r.ReadDouble(), 4.0);
  EXPECT_EQ(r.ReadLine(), "x y");
  EXPECT_EQ(r.ReadInt16(), 5);  // blank lines are skipped before a number
  EXPECT_EQ(r.ReadInt16(), 6);
  EXPECT_TRUE(r.Eof());
}

TEST(TextFile, ReadingPastTheEndOfATruncatedFileRaises62) {
  TempDir dir;
  WriteBytes(dir.file("cut.wme"), " 3 \r\n 1.5 , 2");
  TextReader r(dir.file("cut.wme"));
  EXPECT_EQ(r.ReadInt16(), 3);
  EXPECT_DOUBLE_EQ(r.ReadDouble(), 1.5);
  EXPECT_DOUBLE_EQ(r.ReadDouble(), 2.0);
  EXPECT_EQ(ErrorOf([&] { r.ReadDouble(); }), platform::kErrPastEndOfFile);
  EXPECT_EQ(ErrorOf([&] { r.ReadLine(); }), platform::kErrPastEndOfFile);
}

TEST(TextFile, TextWhereANumberIsExpected) {
  TextReader strict = TextReader::FromText("12abc abc 5\r\n");
  EXPECT_EQ(ErrorOf([&] { strict.ReadDouble(); }), platform::kErrTypeMismatch);

  TextReader lenient = TextReader::FromText("12abc abc 5\r\n");
  lenient.SetLenientNumbers(true);
  EXPECT_DOUBLE_EQ(lenient.ReadDouble(), 12.0);
  EXPECT_DOUBLE_EQ(lenient.ReadDouble(), 0.0);
  EXPECT_DOUBLE_EQ(lenient.ReadDouble(), 5.0);
}

TEST(TextFile, IntegerReadsRoundHalfToEvenAndOverflow) {
  TextReader r = TextReader::FromText("2.5 3.5 -2.5 40000");
  EXPECT_EQ(r.ReadInt16(), 2);
  EXPECT_EQ(r.ReadInt16(), 4);
  EXPECT_EQ(r.ReadInt16(), -2);
  EXPECT_EQ(ErrorOf([&] { r.ReadInt16(); }), platform::kErrOverflow);
}

TEST(TextFile, MissingFileRaises53) {
  TempDir dir;
  EXPECT_EQ(ErrorOf([&] { TextReader r(dir.file("none.dat")); }), platform::kErrFileNotFound);
  EXPECT_FALSE(platform::FileExists(dir.file("none.dat")));
}

TEST(TextFile, NamesAreComparedWithoutRegardToCase) {
  TempDir dir;
  WriteBytes(dir.file("proj.OUT"), " 1 \r\n");
  EXPECT_TRUE(platform::FileExists(dir.file("proj.out")));
  TextReader r(dir.file("proj.out"));
  EXPECT_EQ(r.ReadInt16(), 1);

  // The later write replaces the earlier file whatever the case on disk.
  TextWriter w(dir.file("proj.out"));
  w.PutLine(" 2 ");
  w.Close();
  EXPECT_FALSE(std::filesystem::exists(dir.file("proj.OUT")));
  EXPECT_EQ(ReadBytes(dir.file("proj.out")), " 2 \r\n");
}

namespace {
// Only the administrator can give a file to another user (nobody).
constexpr uid_t kOtherUser = 65534;
bool CanGiveAway() { return ::geteuid() == 0; }

// A folder entry as a test puts it: its name, whether it is another user's, whether a folder.
struct Entry {
  const char* name;
  bool othersFile = false;
  bool folder = false;
};

void Put(const TempDir& dir, const Entry& e) {
  const std::string path = dir.file(e.name);
  if (e.folder)
    fs::create_directory(path);
  else
    WriteBytes(path, "old\r\n");
  if (e.othersFile) {
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
  }
}

// The names in the folder, each with "(nobody)" when it is another user's.
std::vector<std::string> Listing(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    names.push_back(e.path().filename().string() + (st.st_uid == kOtherUser ? " (nobody)" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

// Removing a project file takes the name as given, whoever's it is, and this user's own
// twins in another case; another user's twin and folders stay.
TEST(TextFile, RemovingAFileTakesTheNameAndOnlyThisUsersOwnTwins) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> remove;
    std::vector<Entry> before;
    std::vector<std::string> after;
  } cases[] = {
      {"the name as given", resultfiles::RemoveFile, {{"p.out"}, {"q.out"}}, {"q.out"}},
      {"this user's own twin", resultfiles::RemoveFile, {{"p.out"}, {"P.OUT"}, {"p.Out"}}, {}},
      {"another user's twin stays",
       resultfiles::RemoveFile,
       {{"p.out"}, {"P.OUT", true}, {"p.OUT"}},
       {"P.OUT (nobody)"}},
      {"another user's file under the name as given", resultfiles::RemoveFile, {{"p.out", true}}, {}},
      {"folders stay", resultfiles::RemoveFile, {{"p.out", false, true}, {"P.OUT", false, true}}, {"P.OUT", "p.out"}},
      {"nothing there", resultfiles::RemoveFile, {}, {}},
      {"the twins alone",
       resultfiles::RemoveOwnCaseTwins,
       {{"p.out"}, {"P.OUT"}, {"p.OUT", true}},
       {"p.OUT (nobody)", "p.out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!CanGiveAway() && std::any_of(c.before.begin(), c.before.end(), [](const Entry& e) { return e.othersFile; }))
      continue;
    TempDir dir;
    for (const Entry& e : c.before) Put(dir, e);
    c.remove(dir.file("p.out"));
    EXPECT_EQ(Listing(dir), c.after);
  }
}

// A twin that appears while a file is being written: this user's goes when the file is put
// in place, another user's stays.
TEST(TextFile, PuttingAFileInPlaceRemovesOnlyThisUsersOwnTwins) {
  if (!CanGiveAway()) GTEST_SKIP() << "another user's files can be made only by the administrator";
  TempDir dir;
  TextWriter w(dir.file("p.out"));
  w.PutLine("new");
  w.Finish();
  Put(dir, {"P.OUT", true});
  Put(dir, {"p.Out"});
  w.Commit();
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"P.OUT (nobody)", "p.out"}));
  EXPECT_EQ(ReadBytes(dir.file("p.out")), "new\r\n");
}

TEST(TextFile, UnclosedOrFailedWriteLeavesTheOldFile) {
  TempDir dir;
  WriteBytes(dir.file("keep.dat"), "old\r\n");
  {
    TextWriter w(dir.file("keep.dat"));
    w.PutLine("half");
    // destroyed without Close(), as when a writer fails part-way
  }
  EXPECT_EQ(ReadBytes(dir.file("keep.dat")), "old\r\n");
  EXPECT_EQ(ErrorOf([&] {
              TextWriter w(dir.file("no-such-folder/x.dat"));
              w.Close();
            }),
            platform::kErrPathNotFound);
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST(TextFile, PrintZonesOfFourteenColumns) {
  TempDir dir;
  TextWriter w(dir.file("z.txt"));
  w.Put(" 1000 ").Zone().Put(" 500 ").PutLine();
  w.Put("要素").Zone().Put("x").PutLine();
  w.Close();
  // The second zone starts at column 15 (1-based); a full-width character is two columns.
  EXPECT_EQ(ReadBytes(dir.file("z.txt")).substr(0, 21), " 1000         " + std::string(" 500 ") + "\r\n");
  const std::string all = ReadBytes(dir.file("z.txt"));
  EXPECT_EQ(all.substr(21), "\x97\x76\x91\x66" + std::string(10, ' ') + "x\r\n");
}

TEST(TextFile, LargeFilesStreamAndStillReplaceAtomically) {
  TempDir dir;
  WriteBytes(dir.file("big.tmp"), "old\r\n");
  std::string expected;
  {
    TextWriter w(dir.file("big.tmp"));
    for (int i = 0; i < 200000; ++i) {
      w.Buffer().append("   1 温度 1.000E+01\r\n");
      expected.append("   1 \x89\xb7\x93\x78 1.000E+01\r\n");
      w.MaybeFlush();
    }
    // More than a megabyte went out already, yet the old file is untouched until Close().
    EXPECT_EQ(ReadBytes(dir.file("big.tmp")), "old\r\n");
  }
  // Destroyed without Close(): the old file stays and no temporary file is left.
  EXPECT_EQ(ReadBytes(dir.file("big.tmp")), "old\r\n");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1);

  TextWriter w(dir.file("big.tmp"));
  for (int i = 0; i < 200000; ++i) w.PutLine("   1 温度 1.000E+01");
  w.Close();
  EXPECT_EQ(ReadBytes(dir.file("big.tmp")), expected);
}

TEST(TextFile, AReadOnlyFileIsNotReplacedAndAReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const std::string ro = dir.file("ro.dat");
  WriteBytes(ro, "old\r\n");
  // No owner write bit is the read-only mark; it holds for the administrator too.
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(ro, readOnly);
  // The same name in another case is the same file to the user; a large file fails at its
  // first flush, before anything is written.
  const std::string big(2 << 20, 'x');
  for (const std::string& name : {ro, dir.file("RO.DAT")}) {
    EXPECT_EQ(ErrorOf([&] { Write(name, "new"); }), platform::kErrPermissionDenied) << name;
    EXPECT_EQ(ErrorOf([&] { TextWriter(name).PutLine(big); }), platform::kErrPermissionDenied) << name;
  }
  EXPECT_EQ(ReadBytes(ro), "old\r\n");
  EXPECT_EQ(PermsOf(ro), readOnly);

  // Made read-only while a large file for it was being written: refused at Close().
  const std::string late = dir.file("late.dat");
  WriteBytes(late, "old\r\n");
  {
    TextWriter w(late);
    w.PutLine(big);  // flushed: the temporary file exists now
    fs::permissions(late, readOnly);
    EXPECT_EQ(ErrorOf([&] { w.Close(); }), platform::kErrPermissionDenied);
  }
  EXPECT_EQ(ReadBytes(late), "old\r\n");

  // A replaced file keeps its permissions, here owner read/write and group read only.
  const std::string kept = dir.file("kept.dat");
  WriteBytes(kept, "old\r\n");
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(kept, mode);
  Write(kept, "new");
  EXPECT_EQ(ReadBytes(kept), "new\r\n");
  EXPECT_EQ(PermsOf(kept), mode);
  EXPECT_EQ(EntriesIn(dir.path()), 3);  // no temporary file left behind
}

TEST(TextFile, FileSystemErrorsAreThePlatformsFailures) {
  const struct {
    int error;
    int failure;
  } cases[] = {
      {EACCES, platform::kErrPermissionDenied},
      {EPERM, platform::kErrPermissionDenied},
      {EROFS, platform::kErrPermissionDenied},
      {ENOENT, platform::kErrPathNotFound},
      {ENOTDIR, platform::kErrPathNotFound},
      {ENOSPC, platform::kErrDiskFull},
      {EDQUOT, platform::kErrDiskFull},
      {EIO, platform::kErrDeviceIO},
      {ENAMETOOLONG, platform::kErrPathFileAccess},
      {EISDIR, platform::kErrPathFileAccess},
      {ELOOP, platform::kErrPathFileAccess},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FileFailureOf(c.error), c.failure) << c.error;

  // Failures the administrator meets as well.
  TempDir dir;
  fs::create_directory(dir.file("folder.dat"));
  WriteBytes(dir.file("plain.dat"), "x\r\n");
  EXPECT_EQ(ErrorOf([&] { Write(dir.file("folder.dat"), "x"); }), platform::kErrPathFileAccess);
  EXPECT_EQ(ErrorOf([&] { Write(dir.file(std::string(256, 'n')), "x"); }), platform::kErrPathFileAccess);
  EXPECT_EQ(ErrorOf([&] { Write(dir.file("plain.dat/x.dat"), "x"); }), platform::kErrPathNotFound);
  EXPECT_EQ(EntriesIn(dir.path()), 2);
}

TEST(TextFile, AFolderThatCannotBeWrittenIsPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "the administrator writes into any folder";
  TempDir dir;
  const fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  WriteBytes((locked / "a.dat").string(), "old\r\n");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(ErrorOf([&] { Write((locked / "a.dat").string(), "new"); }), platform::kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { Write((locked / "b.dat").string(), "new"); }), platform::kErrPermissionDenied);
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(ReadBytes((locked / "a.dat").string()), "old\r\n");
  EXPECT_EQ(EntriesIn(locked), 1);
}

TEST(TextFile, NamesAsLongAsTheFileSystemAllowsAreSaved) {
  TempDir dir;
  for (const size_t length : {250u, 255u}) {
    const std::string name = dir.file(std::string(length - 4, 'a') + ".dat");
    WriteBytes(name, "old\r\n");
    Write(name, " 1.5 ");
    TextReader r(name);
    EXPECT_DOUBLE_EQ(r.ReadDouble(), 1.5) << length;
  }
  EXPECT_EQ(EntriesIn(dir.path()), 2);
}

TEST(TextFile, TheDataReachTheDiskBeforeTheNewNameAndTheFolderAfterIt) {
  TempDir dir;
  const std::string file = dir.file("p.dat");
  WriteBytes(file, "old\r\n");
  SyncWatch watch(file);
  Write(file, "new line");
  // The whole new text (10 bytes) is synced while the name still shows the old file; the
  // folder is synced once the name shows the new one.
  EXPECT_EQ(watch.seen, (std::vector<std::string>{"file 10: old\r\n", "folder: new line\r\n"}));

  // A disk that fails the sync: a device error, and the old file stays.
  watch.failNext = EIO;
  EXPECT_EQ(ErrorOf([&] { Write(file, "lost"); }), platform::kErrDeviceIO);
  EXPECT_EQ(ReadBytes(file), "new line\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1);
}

// A disk (or a quota) without room, met while the data go out or while they are synced, is
// told as a full disk, not as a failing one, naming the file; the old file stays.
TEST(TextFile, AFullDiskIsToldAsSuchNamingTheFile) {
  TempDir dir;
  const std::string file = dir.file("p.dat");
  WriteBytes(file, "old\r\n");
  auto failureOf = [&](const std::function<void()>& write) -> std::pair<int, std::string> {
    try {
      write();
    } catch (const platform::FileError& e) {
      return {e.number(), e.path()};
    }
    return {0, {}};
  };
  const std::pair<int, std::string> full{platform::kErrDiskFull, file};
  {
    const testsupport::FileFaults fault(testsupport::FullDisk{dir.path().string(), 1});
    EXPECT_EQ(failureOf([&] { Write(file, "lost"); }), full);
    EXPECT_GT(fault.failed(), 0);
  }
  for (const int error : {ENOSPC, EDQUOT}) {
    SyncWatch watch(file);
    watch.failNext = error;
    EXPECT_EQ(failureOf([&] { Write(file, "lost"); }), full) << error;
  }
  EXPECT_EQ(platform::ErrorNumberText(platform::FileError(platform::kErrDiskFull, file)),
            "Error Number =  61\rディスクの空き容量が不足しています。\rファイル：" + file);
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1);
}
