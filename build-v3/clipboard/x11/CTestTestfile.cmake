# CMake generated Testfile for 
# Source directory: /work/wt/probe/clipboard/x11
# Build directory: /work/wt/probe/build-v3/clipboard/x11
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
