// Card start, card selection and the card's system information.
#pragma once

#include <cstdint>
#include <string>

class TCardModule;

// The answer to reset of the QSM card.
extern const char* const kQsmAtr;

// Each answers a TQsmResult (card/exports/QsmTool.h).
std::int32_t StartCard(TCardModule& m);
// qrOk when a row of the version table matched; sets the card and OS version texts.
std::int32_t ProbeCardVersion(TCardModule& m);
bool SelectQsmApplication(TCardModule& m);
void DisconnectCard(TCardModule& m);
// Returns qrOk, qrBusy or the failing step (TCardSysInfoStep); `report` gets the report
// gathered so far. A size is the card's whole answer read as one hex number of any length
// (HEX_TO_DEC: "00 00 BC 00" -> "00048128"); an answer without data fails its step, and so
// does a serial-number answer too short to hold hex digits 21 to 32.
std::int32_t GetCardSysInfo(TCardModule& m, std::string& report);
