// Dataspaces and the application's data file: blocks by id, the byte form, and Load/Save
// through MUIM_Import/MUIM_Export of an application subclass under ENV: and ENVARC:.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/dos/assigns.h"
#include "host/mui.h"

namespace fs = std::filesystem;

namespace {

TEST(Dataspace, AddFindRemoveClear) {
  Object *ds = MUI_NewObject(MUIC_Dataspace, TAG_DONE);
  ASSERT_NE(ds, nullptr);
  char path[] = "/tmp/a.pdf";
  // The length counts the terminating zero, so that the result of Find can be read as a string.
  DoMethod(ds, MUIM_Dataspace_Add, path, sizeof path, 1000);
  path[1] = 'X';  // the dataspace has its own copy
  EXPECT_STREQ(reinterpret_cast<const char *>(DoMethod(ds, MUIM_Dataspace_Find, 1000)),
               "/tmp/a.pdf");
  DoMethod(ds, MUIM_Dataspace_Add, "b", 2, 1000);  // replaces
  EXPECT_STREQ(reinterpret_cast<const char *>(DoMethod(ds, MUIM_Dataspace_Find, 1000)), "b");
  // An id that was not added gives 0 rather than an empty block.
  EXPECT_EQ(DoMethod(ds, MUIM_Dataspace_Find, 1001), 0u);
  // The result tells whether there was a block to remove, so the second call answers false.
  EXPECT_TRUE(DoMethod(ds, MUIM_Dataspace_Remove, 1000));
  EXPECT_FALSE(DoMethod(ds, MUIM_Dataspace_Remove, 1000));
  DoMethod(ds, MUIM_Dataspace_Add, "c", 2, 7);
  DoMethod(ds, MUIM_Dataspace_Clear);
  EXPECT_EQ(DoMethod(ds, MUIM_Dataspace_Find, 7), 0u);
  MUI_DisposeObject(ds);
}

TEST(Dataspace, BytesRoundTripAndDamagedFilesAddNothing) {
  Object *a = MUI_NewObject(MUIC_Dataspace, TAG_DONE);
  Object *b = MUI_NewObject(MUIC_Dataspace, TAG_DONE);
  DoMethod(a, MUIM_Dataspace_Add, "one", 4, 1000);
  // An empty block still counts as present: after the round trip Find must give a pointer for id
  // 5, not 0.
  DoMethod(a, MUIM_Dataspace_Add, "", 0, 5);
  const std::string bytes = host::mui::DataspaceBytes(a);
  // The damaged forms are four bytes alone, the full data less its last byte, and the first six
  // bytes.
  for (const std::string &bad :
       {std::string("XDS1"), bytes.substr(0, bytes.size() - 1), bytes.substr(0, 6)})
    EXPECT_FALSE(host::mui::DataspaceFromBytes(b, bad));
  // Damaged data is refused as a whole: even the form that lacks just one byte leaves nothing in
  // b.
  EXPECT_EQ(DoMethod(b, MUIM_Dataspace_Find, 1000), 0u);
  ASSERT_TRUE(host::mui::DataspaceFromBytes(b, bytes));
  EXPECT_STREQ(reinterpret_cast<const char *>(DoMethod(b, MUIM_Dataspace_Find, 1000)), "one");
  EXPECT_NE(DoMethod(b, MUIM_Dataspace_Find, 5), 0u);
  MUI_DisposeObject(a);
  MUI_DisposeObject(b);
}

// An application that keeps one path, as the viewer keeps its recent files.
struct Recent {
  // Static because the class is created with an instance size of 0 and so has no room of its own
  // for data.
  static inline std::string kept;
  // Export puts the path into the dataspace and Import takes it out. Both still go on to the
  // superclass, like the other methods.
  static IPTR dispatch(IClass *cl, Object *obj, Msg msg) {
    if (msg->MethodID == MUIM_Export) {
      Object *ds = reinterpret_cast<MUIP_Export *>(msg)->dataspace;
      // The extra byte is the terminating zero: "/docs/manual.pdf" has 16 characters and is stored
      // as 17 bytes.
      DoMethod(ds, MUIM_Dataspace_Add, kept.c_str(), LONG(kept.size() + 1), 1000);
    }
    if (msg->MethodID == MUIM_Import) {
      Object *ds = reinterpret_cast<MUIP_Import *>(msg)->dataspace;
      auto *p = reinterpret_cast<const char *>(DoMethod(ds, MUIM_Dataspace_Find, 1000));
      // The marker tells an Import that found no block from an Import that was never called, which
      // leaves kept unchanged.
      kept = p ? p : "(none)";
    }
    return DoSuperMethodA(cl, obj, msg);
  }
};

TEST(ApplicationData, SavedUnderEnvAndEnvarcAndLoadedBack) {
  const fs::path root = fs::temp_directory_path() / ("qiro-appdata-" + std::to_string(getpid()));
  fs::create_directories(root / "env");
  fs::create_directories(root / "envarc");
  // Both assigns lead into the temporary directory, so the test does not touch the user's
  // settings. They are cleared again at the end.
  host::SetAssign("ENV", (root / "env").c_str());
  host::SetAssign("ENVARC", (root / "envarc").c_str());
  MUI_CustomClass *mcc =
      MUI_CreateCustomClass(nullptr, MUIC_Application, nullptr, 0, Recent::dispatch);
  Object *app = NewObject(mcc->mcc_Class, nullptr, MUIA_Application_Base, "QIRO", TAG_DONE);
  EXPECT_FALSE(
      DoMethod(app, MUIM_Application_Load, MUIV_Application_Load_ENV));  // nothing saved yet
  // ENV and ENVARC get different paths, so a load from the wrong place would show in kept.
  Recent::kept = "/docs/manual.pdf";
  EXPECT_TRUE(DoMethod(app, MUIM_Application_Save, MUIV_Application_Save_ENV));
  Recent::kept = "/docs/other.pdf";
  EXPECT_TRUE(DoMethod(app, MUIM_Application_Save, MUIV_Application_Save_ENVARC));
  EXPECT_TRUE(fs::exists(root / "env" / "QIRO.appdata"));
  // No partial file may remain beside the data file after a successful save.
  EXPECT_FALSE(fs::exists(root / "env" / "QIRO.appdata.part"));
  // Emptied so that the path checked next can only have come from the file.
  Recent::kept.clear();
  EXPECT_TRUE(DoMethod(app, MUIM_Application_Load, MUIV_Application_Load_ENV));
  EXPECT_EQ(Recent::kept, "/docs/manual.pdf");
  EXPECT_TRUE(DoMethod(app, MUIM_Application_Load, MUIV_Application_Load_ENVARC));
  EXPECT_EQ(Recent::kept, "/docs/other.pdf");
  // The temporary stream closes at the end of this statement, so the text is on file before Load
  // reads it.
  std::ofstream(root / "env" / "QIRO.appdata") << "garbage";
  Recent::kept = "untouched";
  EXPECT_FALSE(DoMethod(app, MUIM_Application_Load, MUIV_Application_Load_ENV));
  // Had Import run with an empty dataspace, kept would now be "(none)"; a file that cannot be read
  // must not reach the subclass.
  EXPECT_EQ(Recent::kept, "untouched");
  // The object goes before its class, which can be deleted only when no instance is left.
  MUI_DisposeObject(app);
  MUI_DeleteCustomClass(mcc);
  host::SetAssign("ENV", nullptr);
  host::SetAssign("ENVARC", nullptr);
  fs::remove_all(root);
}

}  // namespace
