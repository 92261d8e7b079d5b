// The page's side of the game: sound started on the first touch, pause and silence while the
// tab is hidden, cancelled touches, the screen's safe area, and failures shown on the page
// (index.html's loader owns the messages).

// Every audio context the module makes is kept here, so a hidden tab can suspend them all.
var bitcaveAudio = window.bitcaveAudio = window.bitcaveAudio || [];
(function () {
  var Base = window.AudioContext || window.webkitAudioContext;
  if (!Base || Base.bitcaveTracked) return;
  var Tracked = function (options) {
    var context = new Base(options);
    bitcaveAudio.push(context);
    return context;
  };
  Tracked.prototype = Base.prototype;
  Tracked.bitcaveTracked = true;
  window.AudioContext = Tracked;
  if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
})();

// Browsers start sound only on an event that counts as the user's activation: a touch's end,
// a click or a key, not a touch's start (which the page cancels, so no click follows). Every
// such event tries again until each context runs; a hidden tab's contexts wait for it to show.
(function () {
  function wake() {
    if (document.visibilityState === 'hidden') return;
    bitcaveAudio.forEach(function (context) {
      if (context.state === 'suspended') context.resume().catch(function () {});
    });
  }
  ['pointerup', 'touchend', 'click', 'keydown', 'mousedown'].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });
})();

// SDL lifts a cancelled touch as if it ended; the game hears first which ones were cancelled,
// so they click nothing. Captured on the window, before the canvas's own listener.
window.addEventListener('touchcancel', function (e) {
  // SDL asks to cancel every touch event it handles; this one cannot be, and chromium says so.
  if (!e.cancelable) e.preventDefault = function () {};
  if (!Module['_bitcave_touch_cancelled']) return;
  for (var i = 0; i < e.changedTouches.length; ++i)
    Module['_bitcave_touch_cancelled'](e.changedTouches[i].identifier);
}, { capture: true, passive: true });

Module['onAbort'] = function (what) {
  if (window.bitcaveFail) window.bitcaveFail('The game stopped: ' + what);
};

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var suspended = [];
  function hide() {
    if (Module['_bitcave_page_hidden']) Module['_bitcave_page_hidden']();
    bitcaveAudio.forEach(function (context) {
      if (context.state === 'running') {
        suspended.push(context);
        context.suspend();
      }
    });
    if (Module['bitcaveFlushSaves']) Module['bitcaveFlushSaves']();
  }
  function show() {
    suspended.splice(0).forEach(function (context) { context.resume(); });
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hide(); else show();
  });
  window.addEventListener('pagehide', function () {
    if (Module['bitcaveFlushSaves']) Module['bitcaveFlushSaves']();
  });

  // env(safe-area-inset-*) is read through a probe element's padding (CSS pixels).
  var probe = document.getElementById('safe-area');
  function insets() {
    if (!probe || !Module['_bitcave_set_safe_insets']) return;
    var style = getComputedStyle(probe);
    Module['_bitcave_set_safe_insets'](parseFloat(style.paddingTop) || 0,
                                       parseFloat(style.paddingRight) || 0,
                                       parseFloat(style.paddingBottom) || 0,
                                       parseFloat(style.paddingLeft) || 0);
  }
  window.addEventListener('resize', insets);
  window.addEventListener('orientationchange', insets);
  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(insets);
  insets();
});
