// Every reader of project and data files takes regular files only: a FIFO, a folder or a
// device in a file's place is refused at once, never waited on or read without end.
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "platform/worksheet.h"
#include "support/test_support.h"

namespace {

using testsupport::WriteBytes;

// The failure a reader raises; 0 when it raises none.
int FailureOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const platform::PlatformError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(RegularFile, EveryReaderRefusesWhatIsNotARegularFileWithoutWaiting) {
  testsupport::TempDir dir;
  const std::string fifo = dir.file("p.fifo");
  testsupport::MakeFifo(fifo);
  const std::string folder = dir.file("p.folder");
  std::filesystem::create_directory(folder);
  const std::string device = dir.file("p.device");  // endless zeros
  std::filesystem::create_symlink("/dev/zero", device);
  const std::string regular = dir.file("p.dat");
  WriteBytes(regular, " 1, 2\r\n");

  const struct {
    const char* reader;
    std::function<bool(const std::string&)> refuses;
  } readers[] = {
      {"ReadRegularFile",
       [](const std::string& p) {
         std::string bytes;
         return !platform::ReadRegularFile(p, bytes);
       }},
      {"OpenRegularFile",
       [](const std::string& p) {
         const int fd = platform::OpenRegularFile(p);
         if (fd >= 0) ::close(fd);
         return fd < 0;
       }},
      {"StreamReader",
       [](const std::string& p) {
         return FailureOf([&] { platform::StreamReader r(p); }) == platform::kErrFileNotFound;
       }},
      {"TextReader",
       [](const std::string& p) {
         return FailureOf([&] { platform::TextReader r(p); }) == platform::kErrFileNotFound;
       }},
      {"Worksheet::Load",
       [](const std::string& p) {
         return FailureOf([&] { (void)platform::Worksheet::Load(p); }) == platform::kErrFileNotFound;
       }},
  };
  for (const auto& r : readers) {
    for (const std::string& path : {fifo, folder, device}) {
      SCOPED_TRACE(std::string(r.reader) + " " + path);
      bool refused = false;
      EXPECT_TRUE(
          testsupport::ReturnsInTime([&] { refused = r.refuses(path); }, [&] { testsupport::ReleaseFifo(fifo); }));
      EXPECT_TRUE(refused);
    }
    SCOPED_TRACE(r.reader);
    EXPECT_FALSE(r.refuses(regular));  // a regular file is read as ever
  }
  std::string bytes;
  ASSERT_TRUE(platform::ReadRegularFile(regular, bytes));
  EXPECT_EQ(bytes, " 1, 2\r\n");
}

// A file turned into a FIFO while its worksheet is open counts as changed on disk; looking
// does not wait for a writer.
TEST(RegularFile, AWorksheetWhoseFileBecameAFifoIsChangedOnDisk) {
  testsupport::TempDir dir;
  const std::string file = dir.file("wall.wme");
  WriteBytes(file, "    1\r\n");
  const platform::Worksheet ws = platform::Worksheet::Load(file);
  EXPECT_FALSE(ws.ChangedOnDisk());
  std::filesystem::remove(file);
  testsupport::MakeFifo(file);
  bool changed = false;
  EXPECT_TRUE(
      testsupport::ReturnsInTime([&] { changed = ws.ChangedOnDisk(); }, [&] { testsupport::ReleaseFifo(file); }));
  EXPECT_TRUE(changed);
}
