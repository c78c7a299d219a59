// The one source of the ondrel_precompiled_juce_for_* targets, which build the precompiled headers
// that every target linking the shared code reuses; the header itself brings all they compile.
