#pragma once

// The account store's secret keeper (data/secret_keeper.h), filled in with the desktop's
// keyring (platform/keyring.h).

// With `keepSecretsThere` the keyring keeps the token secrets; without (KEYRING=0) it is only
// read, so that secrets it kept before come back into the account file.
void useKeyring(bool keepSecretsThere);

// Every secret stays in the account file again; start-up calls it as it ends, before the
// toolkit that the keyring calls need closes.
void stopUsingKeyring();
