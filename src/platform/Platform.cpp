// Platform backends: SDL2 window, OpenAL sound, headless.
