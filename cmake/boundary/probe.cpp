// Compiled with the include paths of an engine target; BONEPIT_PROBE_HEADER names
// the one header it pulls in.
#include BONEPIT_PROBE_HEADER
