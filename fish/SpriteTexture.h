// A fish's picture as a texture: read and stretched to a square, the key colour made
// transparent, row 0 at the bottom; and flipped left to right in place. TFish builds and
// mirrors its texture with these, and so do the benchmark and the fidelity pictures, so
// that what they draw is the program's texture by construction.
#pragma once

#include <d3d8.h>

#include <ComInterface.hpp>
#include <vcl.h>

inline constexpr int SpriteSize = 128;

// Reads the picture from FileName and stretches it, nearest pixel, over the whole of
// Working, which becomes SpriteSize x SpriteSize. Errors reading the file pass on to the
// caller. An empty picture (a zero-byte file) draws nothing: Working stays black.
void LoadSpritePicture(const String& FileName, TBitmap& Working);

// Writes the texels of Working into SpriteSize rows of SpriteSize texels from Bits, a row
// every Pitch bytes: row 0 holds the picture's bottom row, so that texture v = 0 at the
// quad's bottom edge shows it upright; texels of exactly the key colour get alpha 0,
// all others 255. Bytes past a row's last texel are left alone.
void FillSpriteTexels(const TBitmap& Working, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue, BYTE* Bits, int Pitch);

// Reverses the texels of each of the SpriteSize rows from Bits, a row every Pitch bytes.
void MirrorSpriteTexels(BYTE* Bits, int Pitch);

// Creates Texture on Device (SpriteSize square, a full mipmap chain of A8R8G8B8, managed)
// and fills level 0 from Working. Stops at the first failing call and returns its code;
// Texture keeps the texture once it has been created.
HRESULT MakeSpriteTexture(IDirect3DDevice8* Device, const TBitmap& Working, BYTE KeyRed, BYTE KeyGreen, BYTE KeyBlue,
                          TComInterface<IDirect3DTexture8>& Texture);

// Flips level 0 of Texture left to right through a lock; returns the lock's code if it
// fails, else the unlock's.
HRESULT MirrorSpriteTexture(IDirect3DTexture8* Texture);
