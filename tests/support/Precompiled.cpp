// The translation unit that builds the tests' precompiled header (see
// brenn_test in cmake/Brenn.cmake); it holds no code of its own.
