# fish completion for vantrel-get
complete -c vantrel-get -f
complete -c vantrel-get -l help -d 'Usage grouped by purpose'
complete -c vantrel-get -l version -d "The program's version"
complete -c vantrel-get -l list -d 'List the albums of page P'
complete -c vantrel-get -l first -x -d 'The one-key run of N pictures (1-100000)'
complete -c vantrel-get -l page -x -d 'The albums of page P'
complete -c vantrel-get -l album -x -d 'An album of page P by its position or id'
complete -c vantrel-get -l resume -d "Finish the stored queue's unfinished entries"
complete -c vantrel-get -l retry-failed -d "Fetch the stored queue's failed pictures again"
complete -c vantrel-get -l folder -x -a '(__fish_complete_directories)' -d 'Download folder'
complete -c vantrel-get -l threads -x -d 'Download threads (1-15)'
complete -c vantrel-get -l timeout -x -d 'Time-out in seconds (10-300)'
complete -c vantrel-get -l prefix -x -d 'File name prefix (?2 the sequence number)'
complete -c vantrel-get -l suffix -x -d 'File name suffix'
complete -c vantrel-get -l mode -x -a '0\t"description" 1\t"sequence number" 2\t"random"' -d 'File name body'
complete -c vantrel-get -l retries -x -d 'Retries of a failed transfer (0-5)'
complete -c vantrel-get -l rate -x -d 'Requests per second, 0 for no limit'
complete -c vantrel-get -l limit-rate -x -d 'Total bandwidth in KB/s, 0 for no limit'
complete -c vantrel-get -l no-skip -d 'Fetch pictures already fetched again'
complete -c vantrel-get -l write-info -d 'Write album.json into every album folder filled'
complete -c vantrel-get -l wait -d 'Wait while another Vantrel uses the queue'
complete -c vantrel-get -l forum -x -d "The forum's address, http:// or https://"
complete -c vantrel-get -l images -x -d "The image host's address"
complete -c vantrel-get -l proxy -x -d 'Proxy, http:// or socks5://'
complete -c vantrel-get -l cacert -r -F -d "A PEM file of certificates trusted beside the system's"
complete -c vantrel-get -l reuse -d 'Keep connections across pictures'
complete -c vantrel-get -l no-reuse -d 'A fresh connection for every picture'
complete -c vantrel-get -l json -d 'One JSON object per finished picture'
complete -c vantrel-get -l quiet -d 'Print only errors'
