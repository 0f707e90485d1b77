// The marker file that records that the end-user agreement was accepted.
#pragma once

#include <QString>

// True when the marker's first line (without its LF or CR LF) is exactly "Agree".
bool AgreementAccepted(const QString& markerPath);

// Writes "Agree" CR LF into the marker, creating its folder owner-only when
// needed. Writes nothing when the folder is a link or another user's, and
// never writes through a link at the marker's own place. Returns false when
// nothing was written (the agreement is then asked for at the next start).
bool WriteAgreementMarker(const QString& markerPath);
