#!/usr/bin/env bash
/work/tries/phaseA.sh; /work/tries/phaseB.sh 10; /work/tries/phaseC.sh; echo "ALL DONE $(date +%H:%M:%S)" >> /work/tries/s4/log
