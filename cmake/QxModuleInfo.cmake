# Writes Contents/Resources/moduleinfo.json into a built VST3 bundle, so the installed version
# can be read where bundles carry no Info.plist (Linux).
# Called as: cmake -DBUNDLE=<bundle> -DNAME=<product> -DVERSION=<version> -P QxModuleInfo.cmake
get_filename_component(_bundle "${BUNDLE}" ABSOLUTE)
file(MAKE_DIRECTORY "${_bundle}/Contents/Resources")
file(WRITE "${_bundle}/Contents/Resources/moduleinfo.json"
"{
  \"Name\": \"${NAME}\",
  \"Version\": \"${VERSION}\",
  \"Factory Info\": {
    \"Vendor\": \"Orvane\"
  }
}
")
