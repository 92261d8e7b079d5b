#pragma once
// The browser build's side of the page: the page tells the game that the tab hid and where
// the screen's safe area lies, and may ask where an interface widget is (the browser tests tap
// it). The page calls the functions exported by BrowserPage.cpp; the loop calls these.

class Engine;
class WindowDevice;
class SdlWindow;

namespace BrowserPage {
// The engine the exported functions act on; a hidden tab pauses it at once (it draws no
// frames, so the next frame would come only when the tab shows again).
void Attach(Engine& engine);
// Once a frame: in portrait the field takes the whole screen; in landscape the portrait field
// stands in the middle (the page asks to turn the phone). The interface keeps out of the
// notches and rounded corners: the page's insets, in field pixels.
void FitField(Engine& engine, const SdlWindow& window, WindowDevice& device);
// Whether the browser cancelled this finger's touch (a system gesture, an alert): its lift then
// clicks nothing. Asked once per lift; the page says so just before SDL hears of it.
bool TakeCancelled(int fingerId);
// The page's loading screen gives way to the game: Started once the game's loop is set up (the
// files read, the window and the boot scene made), FirstFrame once its first frame is drawn.
void Started();
void FirstFrame();
// A start-up step that ran after main returned ended with this exit code: anything but 0 puts the
// page's message up (main's own exit code has nobody to read it there).
void StartFailed(int code);
// Width over height of the play field in landscape: the last portrait screen's, else a phone's.
float PortraitAspect(float width, float height);
} // namespace BrowserPage
