#pragma once

// Enters the device sequences into the sequencer's factory, one maker per
// event number that has a sequence. Before the first device manager exists.
void registerDeviceSequences();
