/*
 * Tests PlanAside against an in-memory folder tree. FakeTree turns path strings into per-folder
 * listings and counts how often it is listed. The tests check which folders move whole, which
 * files move singly, the deepest-first emptying order, and that refused folders are never walked.
 */
#include "removal/aside_plan.h"

#include <map>
#include <string>
#include <vector>

#include "base/path_util.h"
#include "gtest/gtest.h"

namespace install {
namespace {

// A folder tree in memory: every path listed is a file, unless it ends in
// '\' (a folder) or '@' (a link).
class FakeTree {
 public:
  // Paths need not list their parents: each entry is filed under the case-folded DirName of its
  // path, so C:\Vela\Bin\Vela.exe joins the listing of C:\Vela\Bin.
  explicit FakeTree(const std::vector<std::wstring>& paths) {
    for (std::wstring path : paths) {
      ListedEntry entry;
      if (path.back() == L'\\') {
        entry.folder = true;
        path.pop_back();
      } else if (path.back() == L'@') {
        entry.link = true;
        path.pop_back();
      }
      entry.name = base::BaseName(path);
      children_[base::FoldPathCase(base::DirName(path))].push_back(entry);
    }
  }
  FolderLister Lister() {
    return [this](const std::wstring& folder, std::vector<ListedEntry>* entries) {
      ++listings_;
      *entries = children_[base::FoldPathCase(folder)];
      return true;
    };
  }
  int listings() const { return listings_; }

 private:
  std::map<std::wstring, std::vector<ListedEntry>> children_;
  int listings_ = 0;
};

// Allows every path, so only the tree decides what is clean.
bool Anywhere(const std::wstring&) { return true; }

const std::vector<std::wstring> kDirs = {
    L"C:\\Vela", L"C:\\Vela\\Bin", L"C:\\Vela\\Bin\\Plugins", L"C:\\Vela\\Data"};
const std::vector<std::wstring> kFiles = {
    L"C:\\Vela\\Bin\\Vela.exe", L"C:\\Vela\\Bin\\VelaChat.dll",
    L"C:\\Vela\\Data\\default.ini", L"C:\\Vela\\VelaUninst.exe"};
// The tree holds Uninstall.xml, which kFiles lacks. Tests pass it as an extra file whenever
// C:\Vela itself should be able to come out clean.
const std::vector<std::wstring> kTree = {
    L"C:\\Vela\\Bin\\", L"C:\\Vela\\Bin\\Plugins\\", L"C:\\Vela\\Data\\",
    L"C:\\Vela\\Bin\\Vela.exe", L"C:\\Vela\\Bin\\VelaChat.dll",
    L"C:\\Vela\\Data\\default.ini", L"C:\\Vela\\VelaUninst.exe",
    L"C:\\Vela\\Uninstall.xml"};

std::vector<std::wstring> With(std::vector<std::wstring> tree,
                               const std::vector<std::wstring>& more) {
  tree.insert(tree.end(), more.begin(), more.end());
  return tree;
}

TEST(AsidePlanTest, AFolderHoldingOnlyRecordedItemsMovesWhole) {
  FakeTree tree(kTree);
  // Every entry below C:\Vela is recorded, and Plugins is empty, so C:\Vela moves whole. All files
  // and recorded folders lie inside it, which leaves both other lists empty.
  const AsidePlan plan = PlanAside(kFiles, kDirs, {L"C:\\Vela\\Uninstall.xml"}, {},
                                   Anywhere, tree.Lister());
  EXPECT_EQ(std::vector<std::wstring>{L"C:\\Vela"}, plan.folders);
  EXPECT_TRUE(plan.files.empty());
  EXPECT_TRUE(plan.empty_folders.empty());
}

TEST(AsidePlanTest, WhatTheRecordDoesNotListKeepsItsFolderInPlace) {
  const struct {
    const char* name;
    std::vector<std::wstring> more;  // what lies in the tree beside the product
    std::vector<std::wstring> kept;
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
  } kCases[] = {
      {"a user's file in Bin", {L"C:\\Vela\\Bin\\my notes.txt"}, {},
       {L"C:\\Vela\\Data"},  // Bin\Plugins is empty and recorded: moves too
       {L"C:\\Vela\\Bin\\Vela.exe", L"C:\\Vela\\Bin\\VelaChat.dll",
        L"C:\\Vela\\VelaUninst.exe", L"C:\\Vela\\Uninstall.xml"}},
      {"a folder the record does not list", {L"C:\\Vela\\Data\\Cache\\"}, {},
       {L"C:\\Vela\\Bin"},
       {L"C:\\Vela\\Data\\default.ini", L"C:\\Vela\\VelaUninst.exe",
        L"C:\\Vela\\Uninstall.xml"}},
      {"a link", {L"C:\\Vela\\Data\\elsewhere@"}, {},
       {L"C:\\Vela\\Bin"},
       {L"C:\\Vela\\Data\\default.ini", L"C:\\Vela\\VelaUninst.exe",
        L"C:\\Vela\\Uninstall.xml"}},
      {"a changed data file that stays", {}, {L"C:\\Vela\\Data\\default.ini"},
       {L"C:\\Vela\\Bin"},
       {L"C:\\Vela\\VelaUninst.exe", L"C:\\Vela\\Uninstall.xml"}},
  };
  // Example, first case: my notes.txt makes Bin unclean and therefore Vela unclean. Data is clean
  // and moves whole. The Bin files, VelaUninst.exe and Uninstall.xml go singly in record order,
  // with the extra file last.
  for (const auto& c : kCases) {
    FakeTree tree(With(kTree, c.more));
    const AsidePlan plan = PlanAside(kFiles, kDirs, {L"C:\\Vela\\Uninstall.xml"},
                                     c.kept, Anywhere, tree.Lister());
    std::vector<std::wstring> folders = plan.folders;
    // Bin\Plugins moves whole inside a Bin that does not.
    std::erase(folders, L"C:\\Vela\\Bin\\Plugins");
    EXPECT_EQ(c.folders, folders) << c.name;
    EXPECT_EQ(c.files, plan.files) << c.name;
    // C:\Vela never moves whole here, so as the shallowest folder left it ends the deepest-first
    // list.
    EXPECT_EQ(L"C:\\Vela", plan.empty_folders.back()) << c.name;
  }
}

TEST(AsidePlanTest, NothingOutsideTheScopeMovesAndWalksStopThere) {
  FakeTree tree(With(kTree, {L"C:\\Users\\u\\AppData\\Roaming\\Other\\big.dat"}));
  std::vector<std::wstring> dirs = kDirs;
  // Recorded but refused by the lambda below, so it never enters the allowed folders and is never
  // walked.
  dirs.push_back(L"C:\\Users\\u\\AppData\\Roaming");
  const auto only_vela = [](const std::wstring& path) {
    return base::IsPathAtOrInside(path, L"C:\\Vela") &&
           !base::IsPathAtOrInside(path, L"C:\\Vela\\Data");
  };
  // Trace: the allowed folders are Vela, Bin and Plugins, since Data is refused. Walking Vela
  // lists it, enters Bin, then enters Plugins: three listings. Data is refused, so Vela is
  // unclean. default.ini is refused as a file, and Bin's files lie inside Bin, which leaves
  // VelaUninst.exe.
  const AsidePlan plan = PlanAside(kFiles, dirs, {}, {}, only_vela, tree.Lister());
  // Data is out of bounds, so Vela cannot move whole, Bin can.
  EXPECT_EQ(std::vector<std::wstring>{L"C:\\Vela\\Bin"}, plan.folders);
  EXPECT_EQ(std::vector<std::wstring>{L"C:\\Vela\\VelaUninst.exe"}, plan.files);
  // The roaming folder (recorded, refused) is never listed: Vela, Bin and
  // Plugins are.
  EXPECT_EQ(3, tree.listings());
}

TEST(AsidePlanTest, RecordedFoldersLeftInPlaceAreEmptiedDeepestFirst) {
  // user.dll makes Plugins unclean, and with it Bin and Vela; only Data is clean. Vela, Bin and
  // Plugins remain, sorted by depth 3, 2, 1.
  FakeTree tree(With(kTree, {L"C:\\Vela\\Bin\\Plugins\\user.dll"}));
  const AsidePlan plan = PlanAside(kFiles, kDirs, {}, {}, Anywhere, tree.Lister());
  EXPECT_EQ(std::vector<std::wstring>{L"C:\\Vela\\Data"}, plan.folders);
  const std::vector<std::wstring> expected = {L"C:\\Vela\\Bin\\Plugins",
                                              L"C:\\Vela\\Bin", L"C:\\Vela"};
  EXPECT_EQ(expected, plan.empty_folders);
}

}  // namespace
}  // namespace install
