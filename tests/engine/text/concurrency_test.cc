// The main thread's text and navigation calls while the render thread draws through the same
// handle (the thread sanitizer build checks the sharing).
#include "text_documents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Concurrency, TextCallsWhileRendering) {
  Document doc = openDocument(textDocuments().annotations);
  std::atomic<bool> done{false};
  std::thread render([&] {
    for (int i = 0; !done; i++)
      pdfDisplayPageSlice(doc.get(), 1 + i % 5, 0.5, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr);
  });
  int found = 0;
  for (int round = 0; round < 20; round++) {
    int page = 1 + round % 5;
    double x1, y1, x2, y2;
    found += pdfSearch(doc.get(), &page, "Hello", 1, &x1, &y1, &x2, &y2) == PDFSEARCH_FOUND;
    pdfFreeAnnotations(doc.get(), pdfGetAnnotations(doc.get(), page));
    pdfFindLink(doc.get(), page, 10, 10, 1, 0);
    pdfDisposeRegionForSelection(doc.get(),
                                 pdfBuildRegionForSelection(doc.get(), page, 0, 0, 1, 1, nullptr));
    pdfDisposeTextForSelection(doc.get(), pdfBuildTextForSelection(doc.get(), page, 0, 0, 1, 1));
    pdfFreeOutlines(doc.get(), pdfGetOutlines(doc.get()));
  }
  done = true;
  render.join();
  EXPECT_EQ(found, 20);
}
