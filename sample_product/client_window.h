#ifndef SAMPLE_PRODUCT_CLIENT_WINDOW_H_
#define SAMPLE_PRODUCT_CLIENT_WINDOW_H_

// The window class of the sample clients' one top-level window, by which
// tests tell it from the other top-level windows a process owns (Wine
// gives every window-owning thread a "Default IME" window as well).
namespace sample {

inline constexpr wchar_t kClientWindowClass[] = L"OrvaneSampleClient";

}  // namespace sample

#endif  // SAMPLE_PRODUCT_CLIENT_WINDOW_H_
