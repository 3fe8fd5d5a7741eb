// engine3d: the 3D engine module that programs load as "Engine3D.dll".
//
// A small software engine with the "GFO_..." entries the particle program
// binds: textures read from PNG files, materials made of them, particle
// emitters and cameras, each under the number the program gives it. It draws
// into the program's own screen (the runtime it shares with the program) and
// shows it through the screen's flip. "GFO_GetVersion" answers 430.
//
// Calls: every argument is one machine word holding a 32-bit value, an
// integer as itself and an f32 as its bit pattern; texts are addresses of
// UTF-8 bytes. Every entry answers a word (1 for done where nothing else is
// asked for, 0 for a missing object).
//
// What the numbers mean here:
// - "GFO_Add3DArchive"(path, kind): a folder to look in for files; "\" (or an
//   empty path) is the current directory. Kinds are not told apart.
// - "GFO_LoadTexture"(texture, name): a PNG file, looked for in the archives
//   in the order they were added, then as named. A file that is missing,
//   unreadable or larger than 4096 x 4096 gives a plain white texture, so
//   particles then show as squares of their colour. "GFO_TextureID" answers
//   its handle.
// - "GFO_CreateMaterial"(material, texture handle); "GFO_DisableMaterialLighting"
//   and "GFO_MaterialBlendingMode" are kept (particles are always unlit and
//   added into the picture); "GFO_MaterialID" answers its handle.
// - "GFO_CreateParticleEmitter"(emitter, width, height, depth, kind): new
//   particles start anywhere in a box of that size about the origin.
// - "GFO_ParticleEmissionRate"(emitter, rate): particles a second.
// - "GFO_ParticleSize"(emitter, width, height): each particle is a textured
//   square of that size in world units, facing the camera, smaller with depth
//   (one that would show over 1024 pixels across, right before the camera,
//   is left out).
// - "GFO_ParticleTimeToLive"(emitter, shortest, longest): each particle lives
//   a random time between them, in seconds, fading from full brightness to
//   nothing over its life.
// - "GFO_ParticleVelocity"(emitter, slowest, fastest): each leaves at a random
//   speed between them, in units a second, along the emitter's direction
//   spread by up to about 15 degrees, and falls under a gentle gravity of 40
//   units a second squared (y is up), so a fountain arcs over.
// - "GFO_ParticleColorRange"(emitter, first, last): `Colour` values
//   (0x00BBGGRR); each particle takes a random blend of the two.
// - "GFO_ParticleEmitterDirection"(emitter, x, y, z): where new particles go.
// - "GFO_CreateCamera"(camera, x, y, width, height): a view over that part of
//   the screen, x and y and the size in per cent of it.
// - "GFO_CameraLocate"(camera, x, y, z): the camera's place; it looks along
//   -z, with a vertical field of view of about 42 degrees (the focal length is
//   1.3 times the view's height).
// - "GFO_OpenScreen"(x, y, depth, title, mode, window, flags): the engine
//   draws into the program's open screen, whatever its size.
// - "GFO_RenderWorld": moves every emitter on by 1/60 s (one frame at 60 a
//   second, whatever the clock says, so a run is the same every time), then
//   clears the screen to black and draws every camera's view.
// - "GFO_FlipBuffers2"(mode): shows the picture through the screen's flip.
// - The random numbers are the engine's own, from a fixed seed.
#pragma once
