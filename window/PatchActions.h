#pragma once

#include "roster/RosterHistory.h"

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Patches in the window, from files chosen, dropped or given on the command line: every file is
// read first (one that is not a patch is refused with its reason, and no preview opens), then the
// preview shows what they would do to the roster as it stands, and what the player applies there
// is one step of the roster's history. Something left unapplied is said first, with the offer to
// save those lines as a rejects file. Once the step is made, show has the officer list show it,
// before the completion message.
using ShowStep = std::function<void(const RosterHistory::Shown &)>;
void applyPatchFiles(QWidget *parent, const QStringList &paths, const ShowStep &show);
// The same for taking patches back, by the revert rules.
void revertPatchFiles(QWidget *parent, const QStringList &paths, const ShowStep &show);

class PatchPreviewModel;
// What 適用 comes to once the player has settled the preview: the model's edits as one step of the
// history, named after the files at paths. Nothing when they change nothing, or would leave a
// scenario with no officer or more than it can hold (which is said).
std::optional<RosterHistory::Shown> applyPreviewed(
    const PatchPreviewModel &model, const QStringList &paths);
