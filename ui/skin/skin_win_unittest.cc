/*
 * Tests the skin against real dialogs built from the resources linked into the test binary. Each
 * fixture run starts GDI+, loads the skin, and can create one modeless dialog whose procedure
 * attaches either the framed or the plain skin; TearDown destroys that dialog, and its WM_DESTROY
 * detaches the skin. Some tests only check the image, slide and font tables of SkinResources.
 * Others check what an attached skin does to the window: procedure swapping, control layout,
 * corner region, back buffer, step bar, runtime results and owner-drawn buttons.
 */
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/first_window_images.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_api.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/gdi_raii.h"
#include "ui/skin/scaling.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_layout.h"
#include "ui/skin/skin_resources.h"

namespace ui {
namespace {

// The test binary carries the setup's own skin and dialog resources.
class SkinTest : public testing::Test {
 protected:
  // GDI+ is started before the skin loads, since the skin's images are GDI+ bitmaps and GDI+ must
  // be started before any of its calls; a failure of either ends the test at once.
  void SetUp() override {
    ASSERT_TRUE(SkinResources::GetInstance()->StartGdiPlus());
    ASSERT_TRUE(LoadSkin());
  }
  void TearDown() override {
    // Destroying the dialog sends WM_DESTROY, where both procedures call DetachSkin, so no skinned
    // window outlives its test.
    if (window_) ::DestroyWindow(window_);
  }

  // Attaches in WM_INITDIALOG, before the dialog first shows, and returns TRUE there so the dialog
  // manager sets the default focus; every other message returns FALSE and gets default dialog
  // handling.
  static INT_PTR CALLBACK FramedProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
      EXPECT_TRUE(AttachFramedSkin(window, nullptr));
      EXPECT_TRUE(UseStandardButtonPainter(window));
      return TRUE;
    }
    if (message == WM_DESTROY) DetachSkin(window);
    return FALSE;
  }
  // Sizes the dialog to the page background's 540 by 400, scaled, before attaching, so the region,
  // back-buffer and pixel checks run against a window of the image's size.
  static INT_PTR CALLBACK PlainProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
      ::SetWindowPos(window, nullptr, 0, 0, ScaleX(540), ScaleY(400),
                     SWP_NOMOVE | SWP_NOZORDER);
      EXPECT_TRUE(AttachPlainSkin(window, DrawPage));
      EXPECT_TRUE(UseStandardButtonPainter(window));
      return TRUE;
    }
    if (message == WM_DESTROY) DetachSkin(window);
    return FALSE;
  }
  // Page painter handed to AttachPlainSkin; it draws the full page background, scaled, from the
  // top-left corner of the given DC.
  static void DrawPage(HDC dc, HWND) {
    ScopedGpGraphics graphics = GraphicsForDc(dc);
    DrawSkinImageScaled(graphics.get(), IDB_PAGE_BACKGROUND, 0, 0);
  }

  // Builds a modeless dialog from a template in this executable's resources and keeps the handle
  // in window_ for TearDown; returns null if the template or the dialog fails.
  HWND Create(int template_id, DLGPROC proc) {
    window_ = ::CreateDialogParamW(::GetModuleHandleW(nullptr),
                                   MAKEINTRESOURCEW(template_id), nullptr, proc, 0);
    return window_;
  }

  // Runs the at-exit callbacks registered during a test when that test ends.
  base::AtExitManager exit_manager_;
  HWND window_ = nullptr;
};

// Every shipped image has a fixed pixel size; the table pins each one so that a resized or swapped
// asset fails here.
TEST_F(SkinTest, EveryImageHasItsSizeAndTheSlidesFollowTheCount) {
  struct Case {
    int id, width, height;
  } cases[] = {
      {IDB_AGREEMENT_BANNER, 538, 51},   {IDB_PROGRESS_BACKGROUND, 540, 400},
      {IDB_SEPARATOR, 188, 2},           {IDB_MARKER_LIGHT, 8, 14},
      {IDB_CLOSE, 39, 20},               {IDB_CLOSE_HOVER, 39, 20},
      {IDB_CLOSE_PRESSED, 39, 20},       {IDB_CLOSE_DISABLED, 39, 20},
      {IDB_MINIMIZE, 28, 20},            {IDB_MINIMIZE_HOVER, 28, 20},
      {IDB_MINIMIZE_PRESSED, 28, 20},    {IDB_PROGRESS_FILL, 538, 4},
      {IDB_BUTTON_DEFAULT, 69, 22},      {IDB_BUTTON, 69, 22},
      {IDB_BUTTON_HOVER, 69, 22},        {IDB_BUTTON_PRESSED, 69, 22},
      {IDB_BUTTON_DISABLED, 69, 22},     {IDB_FRAME, 340, 190},
      {IDB_MARKER_DARK, 8, 14},          {IDB_PAGE_BACKGROUND, 540, 400},
      {IDB_UNDERLINE, 35, 2},            {IDB_CHECK_SYSTEM, 52, 52},
      {IDB_ICON_ERROR, 40, 40},          {IDB_ICON_INFORMATION, 40, 40},
      {IDB_ICON_WARNING, 40, 40},
  };
  SkinResources* skin = SkinResources::GetInstance();
  HMODULE module = ::GetModuleHandleW(nullptr);
  for (const Case& c : cases) {
    const SkinImage* image = skin->Image(c.id);
    ASSERT_NE(nullptr, image) << "image " << c.id;
    EXPECT_EQ(c.width, image->width) << "image " << c.id;
    EXPECT_EQ(c.height, image->height) << "image " << c.id;
    // Every image the first window does not draw is embedded as a PNG.
    const bool first_window =
        std::find(std::begin(setup::kFirstWindowImageIds), std::end(setup::kFirstWindowImageIds),
                  c.id) != std::end(setup::kFirstWindowImageIds);
    // Checks both directions: first-window images must have no PNG resource, and every other image
    // must have one.
    EXPECT_EQ(!first_window, ::FindResourceW(module, MAKEINTRESOURCEW(c.id), L"PNG") != nullptr)
        << "image " << c.id;
  }
  // Images listed as unshipped must not resolve, so Image returns null for them instead of a
  // placeholder.
  EXPECT_EQ(nullptr, skin->Image(IDB_UNSHIPPED_107));
  EXPECT_EQ(nullptr, skin->Image(IDB_UNSHIPPED_2037));
  // The slide list must hold exactly two entries, each 538 by 298.
  ASSERT_EQ(2u, skin->slides().size());
  for (const SkinImage& slide : skin->slides()) {
    EXPECT_EQ(538, slide.width);
    EXPECT_EQ(298, slide.height);
  }
  EXPECT_NE(nullptr, skin->small_icon());
  EXPECT_NE(nullptr, skin->big_icon());
}

// The first window's images are embedded as pixel runs, not PNGs; each
// comes out pixel for pixel as the PNG the skin was drawn into decodes.
TEST_F(SkinTest, FirstWindowImagesAreRunsThatMatchTheirDrawnPngs) {
  // Compares each run-encoded image with the PNG it was generated from.
  HMODULE module = ::GetModuleHandleW(nullptr);
  for (int id : setup::kFirstWindowImageIds) {
    SCOPED_TRACE("image " + std::to_string(id));
    EXPECT_NE(nullptr, ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PIXELS"));
    EXPECT_EQ(nullptr, ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG"));
    const SkinImage* image = SkinResources::GetInstance()->Image(id);
    ASSERT_NE(nullptr, image);

    std::string png;
    // The path goes through the Z: drive, which Wine maps to the host's root, so the generated
    // directory resolves as a Windows path.
    ASSERT_TRUE(base::ReadFileToString(
        L"Z:" + base::UTF8ToWide(ORVANE_GENERATED_RESOURCES_DIR "/" + std::to_string(id) +
                                 ".png"),
        &png));
    IStream* raw_stream = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(png.data()),
                                              static_cast<UINT>(png.size()));
    ASSERT_NE(nullptr, raw_stream);
    ScopedStream stream(raw_stream);
    Gdiplus::GpBitmap* raw_decoded = nullptr;
    // The decoded bitmap is used through raw_decoded below as well, while ScopedGpImage owns its
    // release.
    ASSERT_EQ(Gdiplus::Ok, gdip::GdipCreateBitmapFromStream(stream.get(), &raw_decoded));
    ScopedGpImage decoded(raw_decoded);
    UINT width = 0, height = 0;
    gdip::GdipGetImageWidth(decoded.get(), &width);
    gdip::GdipGetImageHeight(decoded.get(), &height);
    ASSERT_EQ(static_cast<int>(width), image->width);
    ASSERT_EQ(static_cast<int>(height), image->height);
    int differing = 0;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        Gdiplus::ARGB expected = 0, actual = 0;
        gdip::GdipBitmapGetPixel(raw_decoded, x, y, &expected);
        gdip::GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(image->bitmap.get()), x, y,
                                 &actual);
        // Only the first mismatch is reported, to avoid one failure per pixel; differing still
        // counts every mismatch for the check after the loop.
        if (expected != actual && differing++ == 0)
          ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex
                        << actual << " instead of " << expected;
      }
    }
    EXPECT_EQ(0, differing);
  }
}

TEST_F(SkinTest, FontsUseTheScreenDpiHeight) {
  LOGFONTW font = {};
  ASSERT_NE(0, ::GetObjectW(SkinResources::GetInstance()->Font(SkinFont::kBody),
                            sizeof(font), &font));
  // Wine reports a version 6 system, so the YaHei face is used.
  EXPECT_STREQ(L"Microsoft YaHei", font.lfFaceName);
  // The expected height comes from the same helper and the current vertical DPI, so the test holds
  // at any screen scale.
  EXPECT_EQ(YaHeiFontHeight(ScreenDpiY()), font.lfHeight);
  EXPECT_EQ(FW_NORMAL, font.lfWeight);
  ASSERT_NE(0, ::GetObjectW(SkinResources::GetInstance()->Font(SkinFont::kLinkHover),
                            sizeof(font), &font));
  // The hover link font differs from the body font by its underline.
  EXPECT_TRUE(font.lfUnderline);
}

// A window skinned once refuses a second attach of either kind, and the refusal must leave the
// window procedure as it was.
TEST_F(SkinTest, AttachingTwiceFailsAndDetachRestoresTheProcedures) {
  HWND window = Create(IDD_CHECK_SYSTEM, FramedProc);
  ASSERT_NE(nullptr, window);
  const LONG_PTR skinned = ::GetWindowLongPtrW(window, GWLP_WNDPROC);
  EXPECT_FALSE(AttachFramedSkin(window, nullptr));
  EXPECT_FALSE(AttachPlainSkin(window, nullptr));
  EXPECT_EQ(skinned, ::GetWindowLongPtrW(window, GWLP_WNDPROC));
  HWND cancel = ::GetDlgItem(window, IDCANCEL);
  // The Cancel button has been made owner-drawn, which routes its painting through WM_DRAWITEM to
  // the skin.
  EXPECT_EQ(BS_OWNERDRAW, ::GetWindowLongPtrW(cancel, GWL_STYLE) & BS_TYPEMASK);
  const LONG_PTR button_proc = ::GetWindowLongPtrW(cancel, GWLP_WNDPROC);

  // Detaching restores both the window's and the button's earlier procedures; after that, every
  // skin call on the window fails or returns null, since no record is left.
  EXPECT_TRUE(DetachSkin(window));
  EXPECT_NE(skinned, ::GetWindowLongPtrW(window, GWLP_WNDPROC));
  EXPECT_NE(button_proc, ::GetWindowLongPtrW(cancel, GWLP_WNDPROC));
  EXPECT_FALSE(DetachSkin(window));
  EXPECT_FALSE(UseStandardButtonPainter(window));
  EXPECT_EQ(nullptr, SkinBackBuffer(window));
}

TEST_F(SkinTest, FrameLayoutPutsCaptionButtonsTopRightAndTheTitleBeside) {
  HWND window = Create(IDD_CHECK_SYSTEM, FramedProc);
  ASSERT_NE(nullptr, window);
  RECT client;
  ::GetClientRect(window, &client);
  auto rect_of = [window](int id) {
    RECT r;
    ::GetWindowRect(::GetDlgItem(window, id), &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // The close button is flush with the right edge, one scaled pixel above the top, and 39 scaled
  // pixels wide, matching the 39 by 20 close image; the minimize button ends one scaled pixel to
  // its left.
  const RECT close = rect_of(8);
  EXPECT_EQ(client.right, close.right);
  EXPECT_EQ(ScaleX(-1), close.top);
  EXPECT_EQ(ScaleX(39), close.right - close.left);
  const RECT minimize = rect_of(IDC_MINIMIZE);
  EXPECT_EQ(close.left - ScaleX(1), minimize.right);
  EXPECT_NE(0, ::GetWindowLongPtrW(window, GWL_STYLE) & WS_MINIMIZEBOX);
  const RECT title = rect_of(IDC_TITLE);
  // The title's position and height are compared with unscaled numbers, unlike the caption
  // buttons.
  EXPECT_EQ(25, title.left);
  EXPECT_EQ(6, title.top);
  EXPECT_EQ(25, title.bottom - title.top);

  ::SetWindowTextW(window, L"标题");
  wchar_t text[16] = {};
  ::GetWindowTextW(::GetDlgItem(window, IDC_TITLE), text, 16);
  EXPECT_STREQ(L"标题", text);
}

// Probes the four outermost corner pixels, which must be cut, against points just inside and at
// edge midpoints, which must stay.
TEST_F(SkinTest, CornerRegionCutsTheTransparentCorners) {
  HWND window = Create(IDD_LICENSE, PlainProc);
  ASSERT_NE(nullptr, window);
  RECT client;
  ::GetClientRect(window, &client);
  HRGN region = BuildCornerRegion(window, IDB_PAGE_BACKGROUND);
  ASSERT_NE(nullptr, region);
  EXPECT_FALSE(::PtInRegion(region, 0, 0));
  EXPECT_FALSE(::PtInRegion(region, client.right - 1, 0));
  EXPECT_FALSE(::PtInRegion(region, client.right - 1, client.bottom - 1));
  EXPECT_FALSE(::PtInRegion(region, 0, client.bottom - 1));
  EXPECT_TRUE(::PtInRegion(region, 2, 2));
  EXPECT_TRUE(::PtInRegion(region, client.right / 2, 0));
  EXPECT_TRUE(::PtInRegion(region, 0, client.bottom / 2));
  ::DeleteObject(region);
  // With an image id that does not resolve, BuildCornerRegion returns null rather than a full
  // rectangle.
  EXPECT_EQ(nullptr, BuildCornerRegion(window, IDB_UNSHIPPED_107)) << "no image, no region";
}

TEST_F(SkinTest, BackBufferHoldsThePageImage) {
  HWND window = Create(IDD_LICENSE, PlainProc);
  ASSERT_NE(nullptr, window);
  HDC back = SkinBackBuffer(window);
  ASSERT_NE(nullptr, back);
  // The back buffer must already hold the image drawn by DrawPage: at the horizontal centre, 270
  // of 540, a point 30 down must be markedly blue, by more than 60 over red, and a point 200 down
  // must be pure white.
  const COLORREF band = ::GetPixel(back, ScaleX(270), ScaleY(30));
  const COLORREF body = ::GetPixel(back, ScaleX(270), ScaleY(200));
  EXPECT_GT(GetBValue(band), GetRValue(band) + 60) << std::hex << band;
  EXPECT_EQ(RGB(255, 255, 255), body);
}

TEST_F(SkinTest, StepBarPlacesTheLabelsAndReturnsTheCurrentOne) {
  HWND window = Create(IDD_LICENSE, PlainProc);
  ASSERT_NE(nullptr, window);
  // For step 2 the choose label is hidden, and the returned point is the options label's
  // bottom-left corner.
  const POINT at = DrawStepBar(window, 2);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, IDC_STEP_CHOOSE)));
  RECT options;
  ::GetWindowRect(::GetDlgItem(window, IDC_STEP_OPTIONS), &options);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&options), 2);
  EXPECT_EQ(options.left, at.x);
  EXPECT_EQ(options.bottom, at.y);
  RECT client;
  ::GetClientRect(window, &client);
  // The labels' top is measured from the client bottom, at 363 scaled pixels up.
  EXPECT_EQ(client.bottom - ScaleY(363), options.top);
  wchar_t text[8] = {};
  ::GetWindowTextW(::GetDlgItem(window, IDC_STEP_WELCOME), text, 8);
  EXPECT_STREQ(L"欢迎", text);
  RECT welcome;
  ::GetWindowRect(::GetDlgItem(window, IDC_STEP_WELCOME), &welcome);
  // Welcome and options labels must be the same width, the width of the widest word, and all four
  // step labels use the title font.
  EXPECT_EQ(options.right - options.left, welcome.right - welcome.left)
      << "every label gets the size of the widest word";
  const LRESULT title_font =
      reinterpret_cast<LRESULT>(SkinResources::GetInstance()->Font(SkinFont::kTitle));
  for (int id : {IDC_STEP_WELCOME, IDC_STEP_OPTIONS, IDC_STEP_INSTALL, IDC_STEP_FINISH})
    EXPECT_EQ(title_font, ::SendDlgItemMessageW(window, id, WM_GETFONT, 0, 0)) << id;
}

// The message box's template has a modal frame; skinned, the window is all
// client area and its rounded shape is cut from the window's own size.
TEST_F(SkinTest, FramedSkinTakesTheWholeWindowOfAModalFrameTemplate) {
  HWND window = Create(IDD_MESSAGE_BOX, FramedProc);
  ASSERT_NE(nullptr, window);
  RECT bounds, client;
  ::GetWindowRect(window, &bounds);
  ::GetClientRect(window, &client);
  EXPECT_EQ(bounds.right - bounds.left, client.right);
  EXPECT_EQ(bounds.bottom - bounds.top, client.bottom);
  EXPECT_EQ(0, ::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(ERROR, ::GetWindowRgn(window, region));
  RECT shape;
  ::GetRgnBox(region, &shape);
  EXPECT_EQ(client.right, shape.right);
  EXPECT_EQ(client.bottom, shape.bottom);
  ::DeleteObject(region);
  const RECT close = [window] {
    RECT r;
    ::GetWindowRect(::GetDlgItem(window, IDCLOSE), &r);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }();
  EXPECT_EQ(client.right, close.right) << "the close button sits in the top right corner";
}

TEST_F(SkinTest, RuntimeResultsReachTheSetupContext) {
  HWND window = Create(IDD_CHECK_SYSTEM, FramedProc);
  ASSERT_NE(nullptr, window);
  // Sends the raw message number 0x0800 with a component index in wparam and a result in lparam,
  // and checks which context keys appear.
  const LPARAM reboot = static_cast<LPARAM>(0x80070BC2);
  ::SendMessageW(window, 0x0800, 4, reboot);
  std::string restart;
  EXPECT_TRUE(setup::SetupContext::GetString("NeedRestart", &restart));
  // Component 4 is beyond the runtime keys, so this result only sets the restart flag and no
  // runtime key is written.
  EXPECT_EQ("true", restart);
  int32_t value = 0;
  for (const char* key : {"RuntimeCrt", "RuntimeMfc", "RuntimeMfcLocal", "RuntimeAtl"})
    EXPECT_FALSE(setup::SetupContext::GetInt(key, &value)) << key;
  ::SendMessageW(window, 0x0800, 1, 0);
  ASSERT_TRUE(setup::SetupContext::GetInt("RuntimeMfc", &value));
  EXPECT_EQ(0, value);
  ::SendMessageW(window, 0x0800, 3, reboot);
  ASSERT_TRUE(setup::SetupContext::GetInt("RuntimeAtl", &value));
  // The reboot result is stored as the component's value as well as setting the restart flag.
  EXPECT_EQ(static_cast<int32_t>(0x80070BC2), value);
}

// The button's enabled flag must follow WM_ENABLE after attaching, not stay as it was when the
// skin was attached.
TEST_F(SkinTest, ButtonDisabledAtAttachIsGreyUntilEnabled) {
  HWND window = Create(IDD_LICENSE, PlainProc);
  ASSERT_NE(nullptr, window);
  HWND next = ::GetDlgItem(window, IDC_NEXT);  // disabled in the template
  RECT rect;
  ::GetClientRect(next, &rect);
  // Sends WM_DRAWITEM by hand into a memory bitmap the size of the button and reads a pixel 3 in
  // from the left at mid-height; the skin must answer 1 to show it drew.
  auto drawn_pixel = [&] {
    ScopedWindowDc screen(nullptr);
    ScopedMemoryDc dc(::CreateCompatibleDC(screen.get()));
    ScopedBitmap bitmap(::CreateCompatibleBitmap(screen.get(), rect.right, rect.bottom));
    ScopedSelectObject select(dc.Get(), bitmap.Get());
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = IDC_NEXT;
    item.hwndItem = next;
    item.hDC = dc.Get();
    item.rcItem = rect;
    EXPECT_EQ(1, ::SendMessageW(window, WM_DRAWITEM, IDC_NEXT,
                                reinterpret_cast<LPARAM>(&item)));
    return ::GetPixel(dc.Get(), 3, rect.bottom / 2);
  };
  // The disabled image is flat light grey; the default one is bluish.
  EXPECT_EQ(RGB(240, 242, 244), drawn_pixel());
  ::EnableWindow(next, TRUE);
  const COLORREF enabled = drawn_pixel();
  EXPECT_NE(RGB(240, 242, 244), enabled);
  EXPECT_GT(GetBValue(enabled), GetRValue(enabled)) << std::hex << enabled;
}

}  // namespace
}  // namespace ui
