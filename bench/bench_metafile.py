"""Metafile conversion: convert_metafile over every corpus metafile, the
LibreOffice fixtures and the project's seed drawings, against LibreOffice
converting the same files to PDF in one batched run per group. LibreOffice's
start-up is taken out by also timing a batch of one file: per-file time =
(batch - one) / (n - 1). Files that play and refused ones are timed apart,
since a cheap refusal would flatter the ratio. The hostile inputs' times
are reported as notes."""
import json
import shutil
import subprocess
import tempfile
import time
import zipfile
from pathlib import Path

PASSES = 20
REPEATS = 10  # copies of each file in LibreOffice's batch, so the batch outweighs start-up noise


def gather(ctx, folder):
    files = []
    for deck in sorted(ctx.corpus.glob("*.pptx")):
        try:
            with zipfile.ZipFile(deck) as archive:
                for name in archive.namelist():
                    if name.startswith("ppt/media/") and name.lower().endswith((".emf", ".wmf")):
                        out = folder / f"{deck.stem[:40]}-{Path(name).name}"
                        out.write_bytes(archive.read(name))
                        files.append(out)
        except zipfile.BadZipFile:
            continue
    for path in sorted((ctx.repo_root / "bench" / "metafile_fixtures").glob("drawing.*")):
        if path.suffix in (".emf", ".wmf"):
            files.append(Path(shutil.copy(path, folder / f"libreoffice-{path.name}")))
    seeds = ctx.repo_root / "src" / "metafile" / "fuzz" / "corpus"
    for target, suffix in (("emf_metafile", ".emf"), ("wmf_metafile", ".wmf")):
        for path in sorted((seeds / target).glob("*")):
            files.append(Path(shutil.copy(path, folder / f"seed-{path.name}{suffix}")))
    return files


def soffice_batch(files, out_dir, profile):
    start = time.perf_counter()
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf",
                    "--outdir", str(out_dir), *map(str, files)], check=True, capture_output=True)
    return time.perf_counter() - start


def peer_per_file(files, work):
    if not files or shutil.which("soffice") is None:
        return None
    copies = work / "copies"
    copies.mkdir(parents=True)
    batch_files = [Path(shutil.copy(f, copies / f"{k}-{f.name}")) for k in range(REPEATS) for f in files]
    profile = Path(tempfile.mkdtemp(prefix="lo-profile-"))
    try:
        soffice_batch(files[:1], work / "warm", profile)  # the first start creates the profile
        one = soffice_batch(files[:1], work / "one", profile)
        batch = soffice_batch(batch_files, work / "all", profile)
        return max(batch - one, 1e-9) / (len(batch_files) - 1)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def rows(ctx):
    with tempfile.TemporaryDirectory(prefix="metafile-bench-") as tmp:
        work = Path(tmp)
        (work / "in").mkdir()
        files = gather(ctx, work / "in")
        result = subprocess.run([str(ctx.binary("bench_metafile")), "--passes", str(PASSES), "--hostile",
                                 *map(str, files)], check=True, capture_output=True, text=True)
        reports = [json.loads(line) for line in result.stdout.splitlines() if line.strip()]
        by_file = {r["file"]: r for r in reports}
        for group, plays in (("play", True), ("refused", False)):
            chosen = [f for f in files if by_file[str(f)]["plays"] == plays]
            if not chosen:
                continue
            ours = sum(by_file[str(f)]["seconds"] for f in chosen) / len(chosen)
            peer = peer_per_file(chosen, work / group)
            corpus = sum(1 for f in chosen if not f.name.startswith(("seed-", "libreoffice-")))
            yield {
                "benchmark": f"convert_metafile per file ({group})",
                "ours": ours * 1e3,
                "peer": "LibreOffice to PDF",
                "peer_value": peer * 1e3 if peer else None,
                "unit": "ms",
                "note": f"{len(chosen)} files ({corpus} from the corpus), best of {PASSES}; "
                        f"LibreOffice: {REPEATS} copies of each in one batch, start-up subtracted",
            }
        for r in reports:
            if r["file"].startswith("hostile"):
                yield {"benchmark": r["file"], "ours": r["seconds"] * 1e3, "unit": "ms",
                       "note": "plays" if r["plays"] else f"nothing: {r['reason']}"}
