// What WMI says about the TPM (ROOT\CIMV2\Security\MicrosoftTpm, Win32_Tpm) and the encryptable
// volumes (root\cimv2\Security\MicrosoftVolumeEncryption, Win32_EncryptableVolume), fetched as
// plain records for the padlock's rules (core/padlock_rules.h). Each fetch initialises COM for the
// calling thread and uninitialises it again only when it initialised it.
#pragma once

#include "core/padlock_rules.h"

void FetchTpmAnswers(TpmAnswers* answers);
void FetchBitLockerAnswers(BitLockerAnswers* answers);

// Where the padlock gets the answers: WMI's, or a test's recorded ones. Only tests change them.
extern void (*g_TpmAnswerSource)(TpmAnswers* answers);
extern void (*g_BitLockerAnswerSource)(BitLockerAnswers* answers);
