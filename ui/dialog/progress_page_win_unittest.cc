// The progress page's idle animation as the user sees it: the bar creeping
// before the first stage, and the slides fading in and out over the
// page's background, painted into a bitmap of our own. The slides come
// from a copy of this program whose "CFG" resource says how many there are.

#include <windows.h>

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "setup/resource_ids.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "ui/dialog/page_util.h"
#include "ui/dialog/page_table.h"
#include "ui/skin/dpi.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"
#include "ui/skin/wizard_state.h"

namespace ui {
namespace {

constexpr int kProgressPage = 2;
constexpr UINT_PTR kAnimationTimer = 4;

// A resource type or name: a number or a string.
struct ResourceKey {
  explicit ResourceKey(LPCWSTR key)
      : id(IS_INTRESOURCE(key) ? LOWORD(reinterpret_cast<uintptr_t>(key)) : 0),
        name(IS_INTRESOURCE(key) ? L"" : key) {}
  LPCWSTR get() const { return name.empty() ? MAKEINTRESOURCEW(id) : name.c_str(); }
  WORD id;
  std::wstring name;
};
// One resource of a module and its bytes.
struct Resource {
  ResourceKey type, name;
  WORD language;
  const void* data;
  DWORD size;
};
BOOL CALLBACK AddLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                          LONG_PTR out) {
  HRSRC info = ::FindResourceExW(module, type, name, language);
  reinterpret_cast<std::vector<Resource>*>(out)->push_back(
      {ResourceKey(type), ResourceKey(name), language,
       ::LockResource(::LoadResource(module, info)), ::SizeofResource(module, info)});
  return TRUE;
}
BOOL CALLBACK AddName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR out) {
  return ::EnumResourceLanguagesW(module, type, name, AddLanguage, out);
}
BOOL CALLBACK AddType(HMODULE module, LPWSTR type, LONG_PTR out) {
  return ::EnumResourceNamesW(module, type, AddName, out);
}

// A copy of this program in |folder| whose "CFG" resource holds |count|
// after a byte-order mark, or that has no "CFG" resource when |count| is
// null; loaded for its resources only. The copy is written with this
// program's resources one by one, so that one can be left out.
HMODULE SkinModuleWithSlideCount(const std::wstring& folder, const wchar_t* count) {
  HMODULE self = ::GetModuleHandleW(nullptr);
  wchar_t self_path[MAX_PATH] = {};
  ::GetModuleFileNameW(self, self_path, MAX_PATH);
  const std::wstring copy = folder + L"\\skin.exe";
  if (!::CopyFileW(self_path, copy.c_str(), FALSE)) return nullptr;
  std::vector<Resource> resources;
  ::EnumResourceTypesW(self, AddType, reinterpret_cast<LONG_PTR>(&resources));
  HANDLE update = ::BeginUpdateResourceW(copy.c_str(), TRUE);
  if (!update) return nullptr;
  const std::wstring slide_count = count ? std::wstring(1, L'\xFEFF') + count : L"";
  bool written = true;
  for (const Resource& resource : resources) {
    const bool is_count = resource.type.name == L"CFG" && resource.name.id == IDR_SLIDE_COUNT;
    if (is_count && !count) continue;
    written &= ::UpdateResourceW(
        update, resource.type.get(), resource.name.get(), resource.language,
        is_count ? const_cast<wchar_t*>(slide_count.data()) : const_cast<void*>(resource.data),
        is_count ? static_cast<DWORD>(slide_count.size() * sizeof(wchar_t)) : resource.size)
        != FALSE;
  }
  if (!::EndUpdateResourceW(update, !written) || !written) return nullptr;
  return ::LoadLibraryExW(copy.c_str(), nullptr,
                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// Records every position the bar is sent, then lets the bar draw it.
std::vector<WPARAM>& SentPositions() {
  static std::vector<WPARAM> positions;
  return positions;
}
WNDPROC g_bar_procedure = nullptr;
LRESULT CALLBACK BarSpy(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETUP_PROGRESS_POS) SentPositions().push_back(wparam);
  return ::CallWindowProcW(g_bar_procedure, bar, message, wparam, lparam);
}

struct SlideCase {
  const wchar_t* count;  // null: no "CFG" resource at all
  size_t slides;
};

class ProgressPageTest : public testing::TestWithParam<SlideCase> {
 protected:
  void SetUp() override {
    skin_module_ = SkinModuleWithSlideCount(folder_.path(), GetParam().count);
    ASSERT_NE(nullptr, skin_module_);
    ASSERT_TRUE(SkinResources::GetInstance()->StartGdiPlus());
    ASSERT_TRUE(SkinResources::GetInstance()->Load(skin_module_));
    page_ = CreatePage(kProgressPage);
    ASSERT_NE(nullptr, page_);
    SetCurrentPageIndex(kProgressPage);
    HWND bar = ::GetDlgItem(page_, IDC_PROGRESS_BAR);
    SentPositions().clear();
    g_bar_procedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BarSpy)));
  }
  void TearDown() override {
    if (page_) ::DestroyWindow(page_);
    for (int i = 0; i < kWizardPageCount; ++i) WizardPageAt(i) = WizardPage();
    SetCurrentPageIndex(-1);
    if (skin_module_) ::FreeLibrary(skin_module_);
  }

  void Tick(int count) {
    for (int i = 0; i < count; ++i) ::SendMessageW(page_, WM_TIMER, kAnimationTimer, 0);
  }

  // The slide area as the page paints its background now.
  std::vector<uint32_t> SlideArea() {
    const int width = ScaleX(540), height = ScaleY(400);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(page_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ::GdiFlush();
    std::vector<uint32_t> area;
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    for (int y = ScaleY(62); y < ScaleY(360); ++y)
      for (int x = ScaleX(1); x < ScaleX(539); ++x) area.push_back(pixels[y * width + x]);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return area;
  }

  base::AtExitManager exit_manager_;
  test::ScopedTempDir folder_;
  HMODULE skin_module_ = nullptr;
  HWND page_ = nullptr;
};

TEST_P(ProgressPageTest, LoadsTheSlidesTheCountNames) {
  EXPECT_EQ(GetParam().slides, SkinResources::GetInstance()->slides().size());
}

// Before the first stage the bar creeps 25 a tick up to the end of the
// scale; once a stage has begun the ticks leave it to the stage.
TEST_P(ProgressPageTest, BarCreepsOnlyBeforeTheFirstStage) {
  Tick(4);
  EXPECT_EQ(100u, GetIdleProgressPosition());
  EXPECT_EQ((std::vector<WPARAM>{25, 50, 75, 100}), SentPositions());
  SetIdleProgressPosition(29990);
  Tick(2);
  EXPECT_EQ(30000u, GetIdleProgressPosition());
  EXPECT_EQ(30000u, SentPositions().back());

  SetIdleProgressPosition(1000);
  BeginProgressStage(9);
  SentPositions().clear();
  Tick(20);
  EXPECT_EQ(1000u, GetIdleProgressPosition());
  EXPECT_TRUE(SentPositions().empty()) << "ticks moved the bar during a stage";
}

// The first slide is up as soon as the page is; each slide holds, fades
// out from tick 60 and gives way to the next at tick 70, which fades in
// over ten ticks; after the last slide comes the first. Without slides the
// page shows its background alone.
TEST_P(ProgressPageTest, SlidesAreUpAtOnceThenFadeOutAndInAndWrap) {
  const std::vector<uint32_t> first = SlideArea();
  Tick(49);
  const std::vector<uint32_t> held = SlideArea();
  Tick(5);
  const std::vector<uint32_t> half_out = SlideArea();
  Tick(5);
  const std::vector<uint32_t> background = SlideArea();
  Tick(1);
  const std::vector<uint32_t> next_begins = SlideArea();
  Tick(5);
  const std::vector<uint32_t> half_in = SlideArea();
  Tick(5);
  const std::vector<uint32_t> second = SlideArea();
  Tick(80);
  const std::vector<uint32_t> wrapped = SlideArea();
  if (GetParam().slides == 0) {
    for (const auto* area : {&held, &half_out, &background, &next_begins, &half_in, &second,
                             &wrapped})
      EXPECT_EQ(first, *area) << "a slide was drawn without slides";
    return;
  }
  EXPECT_NE(background, first) << "the page showed its bare background first";
  EXPECT_EQ(first, held) << "the slide changed while held";
  EXPECT_NE(first, half_out);
  EXPECT_NE(background, half_out);
  EXPECT_EQ(background, next_begins) << "the next slide did not start from nothing";
  EXPECT_NE(background, half_in);
  EXPECT_NE(second, half_in) << "the slide was at full strength after five ticks";
  if (GetParam().slides == 1) {
    EXPECT_EQ(first, second) << "the only slide comes back";
  } else {
    EXPECT_NE(first, second) << "the second slide did not follow";
    EXPECT_NE(background, second);
  }
  EXPECT_EQ(first, wrapped) << "after the last slide the first comes back";
}

INSTANTIATE_TEST_SUITE_P(SlideCounts, ProgressPageTest,
                         testing::Values(SlideCase{L"2", 2}, SlideCase{L"1", 1},
                                         SlideCase{L"0", 0}, SlideCase{nullptr, 0},
                                         SlideCase{L"-1", 0}),
                         [](const testing::TestParamInfo<SlideCase>& info) {
                           if (!info.param.count) return std::string("NoCount");
                           const std::wstring count = info.param.count;
                           return (count[0] == L'-' ? "Minus" + std::string(1, char(count[1]))
                                                    : std::string(1, char(count[0]))) +
                                  "Counted";
                         });

}  // namespace
}  // namespace ui
