#!/usr/bin/env python3
"""Every test CTest runs has a time limit and a label, as CTest itself sees it.

Usage: check-test-limits.py CTEST BUILD_DIR

The configuration gives each test its label's limit (halvane_test_program,
halvane_check_test_limits), but the tests GoogleTest discovers only exist at
test time, so no configuration check sees their properties: a limit dropped
from the discovery call would leave every discovered test with CTest's own
limit of 10,000,000 s and fail nothing. This asks CTest for the tests as it
would run them (the discovery included) and fails for each one without a
TIMEOUT or LABELS.
"""
import json
import subprocess
import sys


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing).get("tests", [])
    unlimited = []
    for test in tests:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        timeout = props.get("TIMEOUT")
        if not timeout or float(timeout) <= 0 or not props.get("LABELS"):
            unlimited.append(test["name"])
    print(f"{len(tests)} tests, {len(unlimited)} without a time limit or a label")
    for name in unlimited[:50]:
        print(f"  {name}")
    if len(unlimited) > 50:
        print(f"  ... and {len(unlimited) - 50} more")
    # The listing holds the discovered tests too, this one among them.
    if not any(t["name"] == "CTest.EveryTestHasATimeLimitAndALabel" for t in tests):
        print("this test is not in CTest's listing: the listing is not the build's")
        return 1
    return 1 if unlimited else 0


if __name__ == "__main__":
    sys.exit(main())
