#ifndef UI_SKIN_DPI_H_
#define UI_SKIN_DPI_H_

namespace ui {

// The screen's DPI, read once (first use) from the screen DC.
int ScreenDpiX();
int ScreenDpiY();

// A 96-DPI pixel constant at the screen's DPI, rounded like MulDiv.
int ScaleX(int value);
int ScaleY(int value);

}  // namespace ui

#endif  // UI_SKIN_DPI_H_
