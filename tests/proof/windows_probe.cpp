// What the Wine proof asks Windows about the program's windows, which no X
// tool can see: spritedemo-probe.exe prints one line for each visible
// top-level window whose title begins with "spritedemo", as fields
// NAME=VALUE separated by tabs:
//   x11      the X window Wine shows it in (0 when unknown)
//   class    its window class (#32770 for a message box)
//   owner    the x11 of the window that owns it, 0 for none
//   drops    1 when it takes files dropped on it
//   button   a message box's button, its centre on the screen: X,Y
//   text     a message box's text (its lines joined by " | "), else the title
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string converted(bytes > 1 ? static_cast<std::size_t>(bytes) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, converted.data(), bytes, nullptr, nullptr);
    converted.pop_back();
    return converted;
}

std::wstring textOf(HWND window)
{
    wchar_t text[2048] = L"";
    GetWindowTextW(window, text, 2048);
    return text;
}

unsigned long long x11Of(HWND window)
{
    return window ? reinterpret_cast<unsigned long long>(GetPropA(window, "__wine_x11_whole_window")) : 0;
}

BOOL CALLBACK describe(HWND window, LPARAM)
{
    std::wstring title = textOf(window);
    if (!IsWindowVisible(window) || title.rfind(L"spritedemo", 0) != 0) return TRUE;
    wchar_t kind[256] = L"";
    GetClassNameW(window, kind, 256);
    LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    std::wstring text = title;
    std::string button = "-";
    if (std::wstring(kind) == L"#32770") {
        if (HWND shown = GetDlgItem(window, 0xFFFF)) {
            text.clear();
            for (wchar_t c : textOf(shown)) {
                if (c == L'\r') continue;
                text += c == L'\n' ? std::wstring(L" | ") : std::wstring(1, c);
            }
        }
        if (HWND ok = FindWindowExW(window, nullptr, L"Button", nullptr)) {
            RECT place;
            GetWindowRect(ok, &place);
            button = std::to_string((place.left + place.right) / 2) + "," + std::to_string((place.top + place.bottom) / 2);
        }
    }
    std::printf("x11=%llu\tclass=%s\towner=%llu\tdrops=%d\tbutton=%s\ttext=%s\n", x11Of(window),
                utf8(kind).c_str(), x11Of(GetWindow(window, GW_OWNER)),
                (style & WS_EX_ACCEPTFILES) ? 1 : 0, button.c_str(), utf8(text).c_str());
    return TRUE;
}

}  // namespace

int main()
{
    EnumWindows(describe, 0);
    return 0;
}
