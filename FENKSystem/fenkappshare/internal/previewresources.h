#pragma once
// The print preview's resources (tool bar, its images and command strings,
// the column pictures): registered by the first call, before any lookup.

// Generated from resources/fenkappshare.sgrc (sg_resources in CMakeLists.txt).
void RegisterFenkAppShareResources();
