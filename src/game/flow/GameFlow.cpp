// Game code.
