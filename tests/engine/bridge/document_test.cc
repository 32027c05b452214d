// Opening, measuring, saving and closing documents through the bridge.
#include "bridge_test.h"
#include "engine/poppler.h"
#include "engine/poppler_io.h"

#include <GlobalParams.h>
#include <Object.h>
#include <Stream.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

// Checks the bridge's calls for opening, measuring, saving and locking against fixture documents
// whose sizes and page counts are known. Opening is tested at two levels: StdCacheLoader alone,
// which judges a file and yields its bytes as a stream, and pdfNew, which gives a document or
// null. The tables of cases feed parameterised tests, and the files of the second table are made
// only when a test runs. Handles from openDocument are held in a Document, while those straight
// from pdfNew have to be given to pdfDelete.
struct UnopenableCase {
  const char *name;
  // A pointer to a member, so the table can be set up without calling documents(); the path is
  // looked up when the test runs.
  std::string Documents::*path;
};

class Unopenable : public testing::TestWithParam<UnopenableCase> {};

TEST_P(Unopenable, GivesNull) {
  // The member access and calls bind tighter than .*, so GetParam().path is read first and then
  // applied to the documents.
  EXPECT_EQ(pdfNew((documents().*GetParam().path).c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Documents, Unopenable,
                         testing::Values(UnopenableCase{"empty", &Documents::empty},
                                         UnopenableCase{"missing", &Documents::missing},
                                         UnopenableCase{"truncated", &Documents::truncated},
                                         UnopenableCase{"nopages", &Documents::noPages}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Open, NullNameGivesNull) {
  EXPECT_EQ(pdfNew(nullptr), nullptr);
}

TEST(Open, ValidDocumentCountsPages) {
  Document doc = openDocument(documents().multi);
  EXPECT_EQ(pdfGetPagesNum(doc.get()), 12);
}

TEST(Open, LoaderReadsAFileOfWholeChunks) {
  const std::string &path = documents().blocks;
  // The file is exactly two chunks, 16384 bytes, so no short last chunk marks its end. The
  // assertion guards the fixture: with another size the test would no longer cover this case.
  ASSERT_EQ(fs::file_size(path), 2u * 8192);
  StdCacheLoader loader(path);
  EXPECT_EQ(loader.init(), 2u * 8192);
  // The caller owns the stream that takeStream() returns.
  std::unique_ptr<BaseStream> stream(loader.takeStream());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->getLength(), 2 * 8192);
  EXPECT_EQ(loader.takeStream(), nullptr);  // the bytes went with the stream

  Document doc = openDocument(path);
  EXPECT_EQ(pdfGetPagesNum(doc.get()), 1);
}

TEST(Open, LoaderOfMissingFileGivesNothing) {
  StdCacheLoader loader(documents().missing);
  EXPECT_EQ(loader.init(), 0u);
  EXPECT_EQ(loader.takeStream(), nullptr);
}

// pdfNew on a thread of its own, waited for at most a second: an open that blocks or freezes
// fails the test instead of holding it (the thread is then left to finish by itself).
struct TimedOpen {
  // Tells an open that ran out of time from one that was refused, since doc is null in both.
  bool returned = false;
  void *doc = nullptr;
};

TimedOpen openWithinASecond(const std::string &path) {
  // The promise is shared because the detached thread may outlive this function; the thread holds
  // its own reference to it and its own copy of the path.
  auto result = std::make_shared<std::promise<void *>>();
  std::future<void *> opened = result->get_future();
  std::thread([result, path] { result->set_value(pdfNew(path.c_str())); }).detach();
  // Leaving early does not wait for the thread: a future taken from a promise does not block when
  // destroyed, unlike one from std::async.
  if (opened.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
    return {};
  return {true, opened.get()};
}

// Still below 2^31, which is 2,147,483,648, so the size fits a signed 32-bit integer.
constexpr uintmax_t twoGigabytes = 2'000'000'000;

struct Refusal {
  const char *name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they work from
  // the directory they are given.
  fs::path (*make)(const fs::path &dir);
  const char *why;
};

// GoogleTest finds this by its name and shows the case's name in messages instead of the bytes of
// the struct.
void PrintTo(const Refusal &refusal, std::ostream *os) {
  *os << refusal.name;
}

const Refusal refusals[] = {
    {"DevZero", [](const fs::path &) { return fs::path("/dev/zero"); }, "not a regular file"},
    {"Fifo",
     [](const fs::path &dir) {
       // Nobody writes to this pipe, so an ordinary open for reading would wait for a writer
       // without end.
       fs::path fifo = dir / "pipe.pdf";
       EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
       return fifo;
     },
     "not a regular file"},
    {"Directory", [](const fs::path &dir) { return dir; }, "it is a directory"},
    {"Missing", [](const fs::path &dir) { return dir / "missing.pdf"; }, "no such file"},
    {"Empty", [](const fs::path &dir) { return fixtures::writeEmpty(dir / "empty.pdf"); },
     "not a PDF document"},
    {"SparseZeros",
     [](const fs::path &dir) {
       // Growing an empty file fills it with zeros, so there is no PDF header at its start.
       fs::path zeros = dir / "zeros.pdf";
       fixtures::writeFile(zeros, "");
       fs::resize_file(zeros, twoGigabytes);
       return zeros;
     },
     "not a PDF document"},
    {"SparseAfterADocument",
     [](const fs::path &dir) {
       // Here the header is good, but zeros follow the document up to the full size. The end of
       // the file therefore holds no trailer, and the reason differs from that of the file of
       // zeros alone.
       fs::path cut = dir / "cut.pdf";
       fixtures::writeFile(cut, fixtures::readFile(documents().a4));
       fs::resize_file(cut, twoGigabytes);
       return cut;
     },
     "the document is damaged"},
};

class Refused : public testing::TestWithParam<Refusal> {};

// Refused from its type, size, header and trailer: no read of the whole, no open that waits.
TEST_P(Refused, AtOnceWithTheReason) {
  fixtures::TempDir dir;
  fs::path path = GetParam().make(dir.path());
  StdCacheLoader loader(path);
  // The text must match exactly; for a file that can be opened check() returns null instead.
  EXPECT_STREQ(loader.check(), GetParam().why);
  EXPECT_EQ(loader.init(), 0u);
  EXPECT_EQ(loader.takeStream(), nullptr);
  TimedOpen open = openWithinASecond(path);
  EXPECT_TRUE(open.returned);
  EXPECT_EQ(open.doc, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, Refused, testing::ValuesIn(refusals),
                         [](const auto &info) { return std::string(info.param.name); });

// A document larger than a read in whole is read from the file as pages need it.
TEST(Open, LargeDocumentOpensWithoutBeingRead) {
  fixtures::TempDir dir;
  // As large as the two sparse files that are refused, yet this one has to open.
  fs::path large = fixtures::writeWithHole(dir / "large.pdf", fixtures::makePagesPdf({{200, 100}}),
                                           twoGigabytes);
  StdCacheLoader loader(large);
  EXPECT_EQ(loader.check(), nullptr);
  ASSERT_EQ(loader.init(), twoGigabytes);
  std::unique_ptr<BaseStream> stream(loader.takeStream());
  ASSERT_NE(stream, nullptr);
  // strFile is the library's kind for a stream that reads from a file, as opposed to one over
  // bytes in memory.
  EXPECT_EQ(stream->getKind(), strFile);

  TimedOpen open = openWithinASecond(large);
  ASSERT_TRUE(open.returned);
  ASSERT_NE(open.doc, nullptr);
  std::unique_ptr<void, void (*)(void *)> doc(open.doc, pdfDelete);
  EXPECT_EQ(pdfGetPagesNum(doc.get()), 1);
  // Drawing the page shows that its data can still be fetched from the file after the open has
  // finished.
  EXPECT_EQ(pdfDisplayPageSlice(doc.get(), 1, 1.0, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr),
            1);
}

TEST(Open, GlobalParametersAreMadeOnce) {
  Document first = openDocument(documents().a4);
  GlobalParams *made = globalParams.get();
  ASSERT_NE(made, nullptr);
  // A second open must keep the parameters already in place; a new object would give another
  // address.
  Document second = openDocument(documents().mixed);
  EXPECT_EQ(globalParams.get(), made);
}

TEST(Open, LibraryMessagesReachTheHandOver) {
  // Throws away what earlier tests left, so the first message below comes from this open.
  takeMessages();
  EXPECT_EQ(pdfNew(documents().noPages.c_str()), nullptr);
  std::vector<std::string> got = takeMessages();
  ASSERT_FALSE(got.empty());
  EXPECT_NE(got[0].find("page count"), std::string::npos) << got[0];
}

TEST(Sizes, DocumentTakesWidestAndTallestFromDifferentPages) {
  Document doc = openDocument(documents().mixed);
  float width = 0, height = 0;
  EXPECT_EQ(pdfGetDocumentDimensions(doc.get(), &width, &height), 1);
  // Width and height are maximised separately, so the pair need not be the size of one page. Page
  // 2, at 612 by 792, is below both.
  EXPECT_FLOAT_EQ(width, 842);
  EXPECT_FLOAT_EQ(height, 841.9f);
  EXPECT_FLOAT_EQ(pdfGetPageMediaWidth(doc.get(), 2), 612);
  EXPECT_FLOAT_EQ(pdfGetPageMediaHeight(doc.get(), 2), 792);
}

TEST(Sizes, QuarterTurnsSwapWidthAndHeight) {
  Document doc = openDocument(documents().rotated);
  const float expected[4][2] = {{200, 100}, {100, 200}, {200, 100}, {100, 200}};  // 0, 90, 180, 270
  for (int page = 1; page <= 4; page++) {
    EXPECT_FLOAT_EQ(pdfGetPageMediaWidth(doc.get(), page), expected[page - 1][0])
        << "page " << page;
    EXPECT_FLOAT_EQ(pdfGetPageMediaHeight(doc.get(), page), expected[page - 1][1])
        << "page " << page;
  }
  float width, height;
  pdfGetDocumentDimensions(doc.get(), &width, &height);
  // No page is square: 200 is the width of pages 1 and 3 and the height of pages 2 and 4.
  EXPECT_FLOAT_EQ(width, 200);
  EXPECT_FLOAT_EQ(height, 200);
}

TEST(Sizes, PageThatCannotBeFetchedMeasuresNothing) {
  Document doc = openDocument(documents().damaged);
  ASSERT_EQ(pdfGetPagesNum(doc.get()), 3);
  // Page 3 is counted although it cannot be fetched. It measures 0 by 0, so it cannot raise the
  // document's maximum, which stays at 300.
  EXPECT_FLOAT_EQ(pdfGetPageMediaWidth(doc.get(), 3), 0);
  EXPECT_FLOAT_EQ(pdfGetPageMediaHeight(doc.get(), 3), 0);
  float width, height;
  pdfGetDocumentDimensions(doc.get(), &width, &height);
  EXPECT_FLOAT_EQ(width, 300);
}

TEST(Save, CopyIsByteIdenticalWhateverTheMode) {
  Document doc = openDocument(documents().mixed);
  for (int mode : {0, 1, 7}) {
    // The mode is part of the name because the copies go into the directory shared by the tests.
    fs::path copy = documents().dir / ("copy" + std::to_string(mode) + ".pdf");
    EXPECT_EQ(pdfSaveFile(doc.get(), copy.c_str(), mode), 0);
    EXPECT_EQ(fixtures::readFile(copy), fixtures::readFile(documents().mixed)) << "mode " << mode;
    Document reopened = openDocument(copy);
    EXPECT_EQ(pdfGetPagesNum(reopened.get()), 3);
  }
}

TEST(Save, UnwritableNameReportsTheError) {
  Document doc = openDocument(documents().a4);
  EXPECT_NE(pdfSaveFile(doc.get(), (documents().dir / "no-such-dir" / "copy.pdf").c_str(), 0), 0);
}

TEST(Lock, IsRecursiveAndLetsCallsThrough) {
  Document doc = openDocument(documents().a4);
  pdfLock(doc.get());
  // With a lock that is not recursive, the second call would block this thread for good. Each lock
  // needs its own release before another thread can have it.
  pdfLock(doc.get());
  EXPECT_FLOAT_EQ(pdfGetPageMediaWidth(doc.get(), 1), 595.3f);
  pdfRelease(doc.get());
  pdfRelease(doc.get());
  std::thread other([&] { EXPECT_FLOAT_EQ(pdfGetPageMediaHeight(doc.get(), 1), 841.9f); });
  other.join();
}
