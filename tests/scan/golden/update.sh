#!/bin/sh
# Rebuilds the scan dump tool and the generated backups, then rewrites the
# golden dumps of this folder from them: tests/scan/golden/update.sh [BUILD_DIR]
# (default build-asan, relative to the source tree). Read the changes through
# (git diff) before committing them; see README.md.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
build_dir=${1:-build-asan}
case $build_dir in
    /*) ;;
    *) build_dir=$source_dir/$build_dir ;;
esac
cmake --build "$build_dir" --target kestrune-scan-dump kestrune_testdata -j 4
tool=$build_dir/tests/kestrune-scan-dump
python3 "$here/golden_dump.py" --write "$tool" "$build_dir/testdata/backup" "$here/backup.dump.jsonl"
python3 "$here/golden_dump.py" --write --cloud "$tool" "$build_dir/testdata/cloud" "$here/cloud.dump.jsonl"
python3 "$here/golden_dump.py" --write "$tool" "$build_dir/testdata/newer" "$here/newer.dump.jsonl"
