#pragma once
// Storage size of the engine's pixel-format codes (1..14, see Image).

// 1, 2: 4 bytes; 3: 3; 4..8: 2; 14: 1; any other code 0.
int BytesPerPixel(int pixelFormat);
