// The one source of the targets that own the precompiled Qt headers
// (cmake/Kestrune.cmake); it holds no code of its own.
