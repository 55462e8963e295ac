# bash completion for scenario-tool: commands, each command's options, files
# and directories where they are meant (the options also after a command
# with nothing typed yet), warning kinds after -Wno-, refused kinds after
# --accept, and the commands and record keywords that "scenario-tool help"
# explains, a keyword of several words as one argument.

_scenario_tool() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null 2>&1; then
    _init_completion || return
  else
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi

  local commands="check compile documents inspect lsp render timetable view help"
  local refused="unknown-keyword field-count misplaced-record ambiguous-keyword dash-keyword
    value-range field-order empty-field no-end-marker timetable-impossible unfit-character"
  local kinds="$refused out-of-order utf8-in-document header-key text-too-long after-end-marker
    cut-short speed-step speed-value train-value time-value gradient-value backward-range in-station-zone
    line-above-board restriction-above-line past-route-end past-terminus timetable-backwards
    departure-before-arrival clock-after-departure station-order timetable-tight timetable-loose"

  if [[ $cword -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi

  local command=${words[1]}
  case $prev in
    --line | --train)
      COMPREPLY=($(compgen -f -X '!*.[tT][xX][tT]' -- "$cur") $(compgen -d -- "$cur"))
      return
      ;;
    --out)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    -o | --output)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W "text json" -- "$cur"))
      return
      ;;
    --accept)
      COMPREPLY=($(compgen -W "$refused" -- "$cur"))
      return
      ;;
    --board-category)
      COMPREPLY=($(compgen -W "A B C" -- "$cur"))
      return
      ;;
    --line-name | --train-number | --max-messages | --engine-mass | --car-mass | --cars | --power | \
      --tractive-force | --top-speed | --braked-mass | --step)
      return
      ;;
  esac

  local options=""
  case $command in
    check) options="--line --train --format --max-messages --accept -Werror -Wno- --help" ;;
    compile)
      options="--line --train --out --line-name --train-number --keep-partial --max-messages
        --accept -Werror -Wno- --help"
      ;;
    documents) options="--out --help" ;;
    inspect) options="--json --line-name --train-number --help" ;;
    render) options="-o --output --line --train --line-name --train-number --help" ;;
    timetable)
      options="--line --train --format --engine-mass --car-mass --cars --power --tractive-force
        --top-speed --braked-mass --board-category --step --help"
      ;;
    view) options="-o --output --line --train --line-name --train-number --help" ;;
    lsp) options="--help" ;;
    help)
      [[ $cword -eq 2 ]] || return
      # One topic a line: a keyword of several words ("progressiva
      # chilometrica uno") is offered with its blanks escaped, so that it
      # completes as one argument.
      local -a topics=($commands)
      local IFS=$'\n' topic
      topics+=($("${words[0]}" help --topics 2>/dev/null) --man --html)
      local typed=${cur//\\ / }
      typed=${typed#[\"\']}
      COMPREPLY=()
      for topic in "${topics[@]}"; do
        [[ $topic == help ]] && continue
        [[ $topic == "$typed"* ]] && COMPREPLY+=("${topic// /\\ }")
      done
      return
      ;;
    *) return ;;
  esac

  if [[ $cur == -Wno-* ]]; then
    local kind
    COMPREPLY=()
    for kind in $kinds; do
      [[ -Wno-$kind == "$cur"* ]] && COMPREPLY+=("-Wno-$kind")
    done
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == -Wno- ]] && compopt -o nospace 2>/dev/null
    return
  fi
  # The package commands take a directory, and their options besides; the
  # others no plain argument, so a bare word is the start of an option.
  case $command in
    inspect | render | view)
      COMPREPLY=($(compgen -d -- "$cur"))
      [[ -z $cur ]] && COMPREPLY+=($options)
      ;;
    *) COMPREPLY=($(compgen -W "$options" -- "$cur")) ;;
  esac
}
complete -F _scenario_tool scenario-tool
