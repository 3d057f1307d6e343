#pragma once
// The run's directory context: the launch creates it on the host's tree and
// hands it over here for the length of the run; the summaries and the
// report convert names through it.

namespace kls {

class TKDS;

// Not owned; null clears it.
void SetRunKDS(TKDS* KDS);
// Raises the client's no-context error when no run is in progress.
TKDS& RunKDS();

} // namespace kls
